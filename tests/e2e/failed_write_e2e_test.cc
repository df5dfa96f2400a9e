// A write that fails part of the way (a file-size limit, a full file
// system): the run ends with the write error; the output name keeps the
// previous parameter file (or none) when a new one could not be written
// whole, and holds what was written of every other output.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

const std::string kDescription = ReadFileBytes(PINCOMP_EXAMPLES_DIR "/dot24.txt");

std::string Word(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// A version-3 file whose pool holds `poolSize` bytes of text.
std::string CurrentFile(unsigned poolSize) {
  std::string header = std::string("DOT\0", 4) + Word(3) + Word(1) + Word(220) + Word(poolSize);
  return header + std::string(220 - header.size(), '\0') + std::string(poolSize, 'x');
}

// A byte list of `count` items 0x41.
std::string ByteList(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += "0x41 ";
  return list + "\n";
}

// The dump of `count` bytes 0x41: fifteen items a line, text line ends.
std::string Dump(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += (i == 0 ? "" : i % 15 == 0 ? "\r\n" : " ") + std::string("0x41");
  return text + "\r\n";
}

std::string WriteError(const std::string& name) {
  return "*** Cannot write to output file `" + name + "'\n";
}

// Well below the 220 bytes of a parameter file's header, well above the
// message on standard error.
constexpr long kLimit = 200;

// A file that a run is to leave whole, or to replace.
const std::string kOlder = "older";

// One run that fails to write its output: what the output name holds
// afterwards (nullopt: nothing), and the only files that the directory then
// holds, so that no new file of the run stays behind.
struct FailedRun {
  std::string label;
  std::vector<std::string> args;
  std::vector<FileBytes> files;
  std::string output;
  std::optional<std::string> outputAfter;
  long limit = kLimit;
};

void RunFailed(const std::vector<FailedRun>& runs, const Process& base = {}) {
  for (const FailedRun& run : runs) {
    SCOPED_TRACE(run.label);
    TempDir dir;
    std::vector<std::string> names;
    for (const FileBytes& file : run.files) {
      dir.Write(file.name, file.bytes);
      names.push_back(file.name);
    }
    const std::string listed = run.output.starts_with("./") ? run.output.substr(2) : run.output;
    if (run.outputAfter && std::find(names.begin(), names.end(), listed) == names.end()) {
      names.push_back(listed);
    }
    std::sort(names.begin(), names.end());
    Process process = base;
    process.fileSizeLimit = run.limit;
    const RunResult result = RunPincomp(dir, run.args, {}, {}, process);
    EXPECT_EQ(result.status, 204);
    EXPECT_EQ(result.standardError, WriteError(run.output));
    EXPECT_EQ(dir.Read(run.output), run.outputAfter);
    EXPECT_EQ(ListDir(dir), names);
  }
}

TEST(FailedWriteTest, FileSizeLimitKeepsThePreviousParameterFileAndPartialOtherOutputs) {
  RunFailed({
      {"c: no cut parameter file stays",
       {"-q", "-c", "in.txt", "out.dot"},
       {{"in.txt", kDescription}},
       "out.dot",
       std::nullopt},
      {"c: the previous file stays whole",
       {"-q", "-c", "in.txt", "out.dot"},
       {{"in.txt", kDescription}, {"out.dot", kOlder}},
       "out.dot",
       kOlder},
      {"r: no cut copy stays, its input stays",
       {"-q", "-r", "in", "out"},
       {{"in.dot", CurrentFile(1000)}},
       "out.dot",
       std::nullopt,
       kLimit + 1000},
      {"r: in place, the file converted stays whole",
       {"-q", "-r", "in", "./in"},
       {{"in.dot", CurrentFile(1000)}},
       "./in.dot",
       CurrentFile(1000),
       kLimit + 1000},
      {"c -o: the previous file stays whole",
       {"-q", "-c", "-o", "in.txt", "out.dot"},
       {{"in.txt", kDescription}, {"out.dot", kOlder}},
       "out.dot",
       kOlder},
      {"r -o: the previous file stays whole",
       {"-q", "-r", "-o", "in", "out"},
       {{"in.dot", CurrentFile(10)}, {"out.dot", kOlder}},
       "out.dot",
       kOlder,
       kLimit + 1000},
      {"b: the bytes written before the failure replace the previous file",
       {"-q", "-b", "in.txt", "out.bin"},
       {{"in.txt", ByteList(300)}, {"out.bin", kOlder}},
       "out.bin",
       std::string(kLimit, 'A')},
      {"a: the text written before the failure stays",
       {"-q", "-a", "in.bin", "out.txt"},
       {{"in.bin", std::string(300, 'A')}},
       "out.txt",
       Dump(300).substr(0, kLimit)},
  });
}

TEST(FailedWriteTest, FileSizeLimitOnAWholeWriteKeepsTheNewFile) {
  RunCases({
      {.label = "a file that is written whole is kept",
       .args = {"-q", "-r", "in", "out"},
       .files = {{"in.dot", CurrentFile(10)}, {"out.dot", kOlder}},
       .filesAfter = {{"out.dot", CurrentFile(10)}},
       .process = {.fileSizeLimit = kLimit + 1000}},
  });
}

TEST(FailedWriteTest, DecompiledTextKeepsWhatWasWritten) {
  TempDir dir;
  dir.Write("in.txt", kDescription);
  ASSERT_EQ(RunPincomp(dir, {"-q", "-c", "in.txt", "in.dot"}).status, 0);
  ASSERT_EQ(RunPincomp(dir, {"-q", "-d", "in", "out.txt"}).status, 0);
  const std::string whole = *dir.Read("out.txt");
  ASSERT_GT(whole.size(), static_cast<size_t>(kLimit));

  dir.Write("out.txt", kOlder);
  const RunResult result =
      RunPincomp(dir, {"-q", "-d", "in", "out.txt"}, {}, {}, {.fileSizeLimit = kLimit});
  EXPECT_EQ(result.status, 204);
  EXPECT_EQ(result.standardError, WriteError("out.txt"));
  EXPECT_EQ(dir.Read("out.txt"), whole.substr(0, kLimit));
}

TEST(FailedWriteTest, DevicesAreNeverRemoved) {
  // /dev/full refuses every write, as a full disk does; the output is a link
  // to it, so that a removal would show without harm.
  TempDir dir;
  dir.Write("in.txt", kDescription);
  dir.Link("out.dot", "/dev/full");
  const RunResult result = RunPincomp(dir, {"-q", "-c", "in.txt", "out.dot"});
  EXPECT_EQ(result.status, 204);
  EXPECT_EQ(result.standardError, WriteError("out.dot"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/out.dot"));
}

// A file system of two pages, mounted in a run's directory for the test's
// duration; mounting needs root.
class FullFileSystem {
 public:
  explicit FullFileSystem(const TempDir& dir) : path_(dir.path() + "/full") {
    dir.Write("full/.keep", "");
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=8k") == 0;
    if (!mounted_) failure_ = std::strerror(errno);
  }
  ~FullFileSystem() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& failure() const { return failure_; }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string failure_;
};

TEST(FailedWriteTest, FullFileSystemKeepsThePreviousParameterFileAndPartialOtherOutputs) {
  struct Run {
    const char* label;
    std::vector<std::string> args;
    const char* output;
    std::optional<std::string> before;
    std::optional<std::string> after;
  };
  const std::vector<Run> runs = {
      {"c", {"-q", "-c", "in.txt", "full/out.dot"}, "full/out.dot", std::nullopt, std::nullopt},
      {"c over a file", {"-q", "-c", "in.txt", "full/out.dot"}, "full/out.dot", kOlder, kOlder},
      {"r", {"-q", "-r", "in", "full/copy"}, "full/copy.dot", std::nullopt, std::nullopt},
      {"r over a file", {"-q", "-r", "in", "full/copy"}, "full/copy.dot", kOlder, kOlder},
      {"b", {"-q", "-b", "list.txt", "full/out.bin"}, "full/out.bin", std::nullopt, ""},
      {"b over a file", {"-q", "-b", "list.txt", "full/out.bin"}, "full/out.bin", kOlder, ""},
      {"a over a file", {"-q", "-a", "in.txt", "full/out.txt"}, "full/out.txt", kOlder, ""},
      {"d over a file", {"-q", "-d", "in", "full/out.txt"}, "full/out.txt", kOlder, ""},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.label);
    TempDir dir;
    dir.Write("in.txt", kDescription);
    dir.Write("list.txt", ByteList(10));
    ASSERT_EQ(RunPincomp(dir, {"-q", "-c", "in.txt", "in.dot"}).status, 0);
    FullFileSystem full(dir);
    if (!full.mounted()) {
      GTEST_SKIP() << "no small tmpfs can be mounted here (" << full.failure()
                   << "; it needs root): the run on a full file system is not tested";
    }
    // Both pages of the file system are taken.
    std::vector<std::string> names = {"taken"};
    dir.Write("full/taken", "x");
    if (run.before) {
      dir.Write(run.output, *run.before);
      names.push_back(std::filesystem::path(run.output).filename().string());
    } else {
      dir.Write("full/taken2", "x");
      names.push_back("taken2");
      if (run.after) names.push_back(std::filesystem::path(run.output).filename().string());
    }
    std::sort(names.begin(), names.end());
    const RunResult result = RunPincomp(dir, run.args);
    EXPECT_EQ(result.status, 204);
    EXPECT_EQ(result.standardError, WriteError(run.output));
    EXPECT_EQ(dir.Read(run.output), run.after);
    EXPECT_EQ(dir.Read("full/taken"), "x");
    EXPECT_EQ(ListDir(dir, "full"), names);
  }
}

}  // namespace
}  // namespace pincomp::e2e
