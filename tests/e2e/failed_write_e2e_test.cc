// A write that fails part of the way (a file-size limit, a full file
// system) or a new file that cannot be made (no free inode): the run ends
// with the error, and the output name keeps the previous file (or none),
// whichever command wrote it; a failure in a file written directly leaves
// what was written of a text or a byte list.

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

// The parameter file that -c makes of the description (with -o when
// `old`).
std::string Compiled(bool old = false) {
  TempDir dir;
  dir.Write("in.txt", kDescription);
  std::vector<std::string> args = {"-q", "-c", "in.txt", "out.dot"};
  if (old) args.insert(args.begin() + 1, "-o");
  EXPECT_EQ(RunPincomp(dir, args).status, 0);
  return dir.Read("out.dot").value_or("");
}

TEST(FailedWriteTest, FileSizeLimitKeepsThePreviousFileOfEveryCommand) {
  const std::string compiled = Compiled();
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
      {"b: the previous file stays whole",
       {"-q", "-b", "in.txt", "out.bin"},
       {{"in.txt", ByteList(300)}, {"out.bin", kOlder}},
       "out.bin",
       kOlder},
      {"b -o: the same",
       {"-q", "-b", "-o", "in.txt", "out.bin"},
       {{"in.txt", ByteList(300)}, {"out.bin", kOlder}},
       "out.bin",
       kOlder},
      {"a: the previous text stays whole",
       {"-q", "-a", "in.bin", "out.txt"},
       {{"in.bin", std::string(300, 'A')}, {"out.txt", kOlder}},
       "out.txt",
       kOlder},
      {"a: no cut text stays",
       {"-q", "-a", "in.bin", "out.txt"},
       {{"in.bin", std::string(300, 'A')}},
       "out.txt",
       std::nullopt},
      {"a -o: the same",
       {"-q", "-a", "-o", "in.bin", "out.txt"},
       {{"in.bin", std::string(300, 'A')}, {"out.txt", kOlder}},
       "out.txt",
       kOlder},
      {"d: the previous text stays whole",
       {"-q", "-d", "in", "out.txt"},
       {{"in.dot", compiled}, {"out.txt", kOlder}},
       "out.txt",
       kOlder},
      {"d -o: the same",
       {"-q", "-d", "-o", "in", "out.txt"},
       {{"in.dot", compiled}, {"out.txt", kOlder}},
       "out.txt",
       kOlder},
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

TEST(FailedWriteTest, TextOfAnInputErrorStillReplacesThePreviousFile) {
  // The partial output of a command that ended with an error of its input
  // (as opposed to its output) takes the name, as without the limit.
  RunCases({
      {.label = "b: the bytes before the error in the list",
       .args = {"-q", "-b", "in.txt", "out.bin"},
       .files = {{"in.txt", "0x41 0x42 BAD\n"}, {"out.bin", kOlder}},
       .status = 3,
       .standardError = "*** Unknown command (BAD) in line 1\n",
       .filesAfter = {{"out.bin", "AB"}},
       .process = {.fileSizeLimit = kLimit}},
  });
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

// A small file system (two pages, or `options`), mounted in a run's
// directory for the test's duration; mounting needs root.
class FullFileSystem {
 public:
  explicit FullFileSystem(const TempDir& dir, const char* options = "size=8k")
      : path_(dir.path() + "/full") {
    dir.Write("full/.keep", "");
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options) == 0;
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

// One command over a previous file on a full file system, with and without
// -o: the output it names and the file that the input is.
struct FullRun {
  const char* label;
  std::vector<std::string> args;
  const char* output;
};

const std::vector<FullRun> kFullRuns = {
    {"c", {"-q", "-c", "in.txt", "full/out.dot"}, "full/out.dot"},
    {"c -o", {"-q", "-c", "-o", "in.txt", "full/out.dot"}, "full/out.dot"},
    {"r", {"-q", "-r", "in", "full/copy"}, "full/copy.dot"},
    {"r -o", {"-q", "-r", "-o", "in", "full/copy"}, "full/copy.dot"},
    {"b", {"-q", "-b", "list.txt", "full/out.bin"}, "full/out.bin"},
    {"b -o", {"-q", "-b", "-o", "list.txt", "full/out.bin"}, "full/out.bin"},
    {"a", {"-q", "-a", "in.txt", "full/out.txt"}, "full/out.txt"},
    {"a -o", {"-q", "-a", "-o", "in.txt", "full/out.txt"}, "full/out.txt"},
    {"d", {"-q", "-d", "in", "full/out.txt"}, "full/out.txt"},
    {"d -o", {"-q", "-d", "-o", "in", "full/out.txt"}, "full/out.txt"},
};

// Runs each of `kFullRuns` over a previous file on a file system mounted
// with `options` and filled by `fill` (names in full/), and checks that it
// ends with `status` and `message` (filled with the output's name) and
// leaves the file system as it was.
void RunOnFullFileSystem(const char* options, const std::vector<std::string>& fill, int status,
                         const std::string& message) {
  for (const FullRun& run : kFullRuns) {
    SCOPED_TRACE(run.label);
    TempDir dir;
    dir.Write("in.txt", kDescription);
    dir.Write("list.txt", ByteList(3000));
    ASSERT_EQ(RunPincomp(dir, {"-q", "-c", "in.txt", "in.dot"}).status, 0);
    FullFileSystem full(dir, options);
    if (!full.mounted()) {
      GTEST_SKIP() << "no small tmpfs can be mounted here (" << full.failure()
                   << "; it needs root): runs on a full file system are not tested";
    }
    dir.Write(run.output, kOlder);
    for (const std::string& name : fill) dir.Write("full/" + name, "x");
    const std::vector<std::string> before = ListDir(dir, "full");
    const RunResult result = RunPincomp(dir, run.args);
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.standardError, "*** " + message + " `" + run.output + "'\n");
    EXPECT_EQ(dir.Read(run.output), kOlder);
    EXPECT_EQ(ListDir(dir, "full"), before);
  }
}

TEST(FailedWriteTest, FullFileSystemKeepsThePreviousFileOfEveryCommand) {
  // Both pages of the file system are taken, the previous file's among them.
  RunOnFullFileSystem("size=8k", {"taken"}, 204, "Cannot write to output file");
}

TEST(FailedWriteTest, FullInodeTableRefusesTheOutputAndKeepsThePreviousFile) {
  // The root directory, the previous file and one more take every inode;
  // there is room for the data.
  RunOnFullFileSystem("size=1m,nr_inodes=3", {"taken"}, 1, "Cannot open output file");
}

TEST(FailedWriteTest, FullFileSystemLeavesNoNewFile) {
  TempDir dir;
  dir.Write("in.txt", kDescription);
  FullFileSystem full(dir);
  if (!full.mounted()) {
    GTEST_SKIP() << "no small tmpfs can be mounted here (" << full.failure()
                 << "; it needs root): runs on a full file system are not tested";
  }
  dir.Write("full/taken", "x");
  dir.Write("full/taken2", "x");
  const RunResult result = RunPincomp(dir, {"-q", "-c", "in.txt", "full/out.dot"});
  EXPECT_EQ(result.status, 204);
  EXPECT_EQ(result.standardError, WriteError("full/out.dot"));
  EXPECT_EQ(ListDir(dir, "full"), (std::vector<std::string>{"taken", "taken2"}));
}

}  // namespace
}  // namespace pincomp::e2e
