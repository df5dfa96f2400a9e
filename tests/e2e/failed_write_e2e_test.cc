// A write that fails part of the way (a file-size limit, a full file
// system): the run ends with the write error, a parameter file that could
// not be written whole is removed, and every other output keeps what was
// written.

#include <gtest/gtest.h>
#include <sys/mount.h>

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

TEST(FailedWriteTest, FileSizeLimitRemovesCutParameterFilesAndKeepsOtherOutputs) {
  RunCases({
      {.label = "c: the cut parameter file is removed",
       .args = {"-q", "-c", "in.txt", "out.dot"},
       .files = {{"in.txt", kDescription}},
       .status = 204,
       .standardError = WriteError("out.dot"),
       .filesAfter = {{"out.dot", std::nullopt}, {"in.txt", kDescription}},
       .fileSizeLimit = kLimit},
      {.label = "c: an older file of the name is gone too, since this run replaced it",
       .args = {"-q", "-c", "in.txt", "out.dot"},
       .files = {{"in.txt", kDescription}, {"out.dot", "older"}},
       .status = 204,
       .standardError = WriteError("out.dot"),
       .filesAfter = {{"out.dot", std::nullopt}},
       .fileSizeLimit = kLimit},
      {.label = "r: the cut copy is removed, its input stays",
       .args = {"-q", "-r", "in", "out"},
       .files = {{"in.dot", CurrentFile(1000)}},
       .status = 204,
       .standardError = WriteError("out.dot"),
       .filesAfter = {{"out.dot", std::nullopt}, {"in.dot", CurrentFile(1000)}},
       .fileSizeLimit = kLimit + 1000},
      {.label = "c -o: the cut old-format file is removed",
       .args = {"-q", "-c", "-o", "in.txt", "out.dot"},
       .files = {{"in.txt", kDescription}},
       .status = 204,
       .standardError = WriteError("out.dot"),
       .filesAfter = {{"out.dot", std::nullopt}},
       .fileSizeLimit = kLimit},
      {.label = "r -o: the file cut on its way to the old format is removed",
       .args = {"-q", "-r", "-o", "in", "out"},
       .files = {{"in.dot", CurrentFile(10)}},
       .status = 204,
       .standardError = WriteError("out.dot"),
       .filesAfter = {{"out.dot", std::nullopt}},
       .fileSizeLimit = kLimit + 1000},
      {.label = "b: the bytes written before the failure stay",
       .args = {"-q", "-b", "in.txt", "out.bin"},
       .files = {{"in.txt", ByteList(300)}},
       .status = 204,
       .standardError = WriteError("out.bin"),
       .filesAfter = {{"out.bin", std::string(kLimit, 'A')}},
       .fileSizeLimit = kLimit},
      {.label = "a: the text written before the failure stays",
       .args = {"-q", "-a", "in.bin", "out.txt"},
       .files = {{"in.bin", std::string(300, 'A')}},
       .status = 204,
       .standardError = WriteError("out.txt"),
       .filesAfter = {{"out.txt", Dump(300).substr(0, kLimit)}},
       .fileSizeLimit = kLimit},
      {.label = "a file that is written whole is kept",
       .args = {"-q", "-r", "in", "out"},
       .files = {{"in.dot", CurrentFile(10)}},
       .filesAfter = {{"out.dot", CurrentFile(10)}},
       .fileSizeLimit = kLimit + 1000},
  });
}

TEST(FailedWriteTest, DecompiledTextKeepsWhatWasWritten) {
  TempDir dir;
  dir.Write("in.txt", kDescription);
  ASSERT_EQ(RunPincomp(dir, {"-q", "-c", "in.txt", "in.dot"}).status, 0);
  ASSERT_EQ(RunPincomp(dir, {"-q", "-d", "in", "out.txt"}).status, 0);
  const std::string whole = *dir.Read("out.txt");
  ASSERT_GT(whole.size(), static_cast<size_t>(kLimit));

  const RunResult result = RunPincomp(dir, {"-q", "-d", "in", "out.txt"}, {}, {}, kLimit);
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

// A file system of one page, mounted in a run's directory for the test's
// duration; mounting needs root.
class FullFileSystem {
 public:
  explicit FullFileSystem(const TempDir& dir) : path_(dir.path() + "/full") {
    dir.Write("full/.keep", "");
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=4k") == 0;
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

TEST(FailedWriteTest, FullFileSystemRemovesCutParameterFilesAndKeepsOtherOutputs) {
  struct Run {
    const char* label;
    std::vector<std::string> args;
    const char* output;
    std::optional<std::string> outputAfter;
  };
  const std::vector<Run> runs = {
      {"c", {"-q", "-c", "in.txt", "full/out.dot"}, "full/out.dot", std::nullopt},
      {"r", {"-q", "-r", "in", "full/copy"}, "full/copy.dot", std::nullopt},
      {"b", {"-q", "-b", "list.txt", "full/out.bin"}, "full/out.bin", ""},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.label);
    TempDir dir;
    dir.Write("in.txt", kDescription);
    dir.Write("in.dot", CurrentFile(100));
    dir.Write("list.txt", ByteList(10));
    FullFileSystem full(dir);
    if (!full.mounted()) {
      GTEST_SKIP() << "no small tmpfs can be mounted here (" << full.failure()
                   << "; it needs root): the run on a full file system is not tested";
    }
    // The one page of the file system is taken.
    dir.Write("full/taken", "x");
    const RunResult result = RunPincomp(dir, run.args);
    EXPECT_EQ(result.status, 204);
    EXPECT_EQ(result.standardError, WriteError(run.output));
    EXPECT_EQ(dir.Read(run.output), run.outputAfter);
    EXPECT_EQ(dir.Read("full/taken"), "x");
  }
}

}  // namespace
}  // namespace pincomp::e2e
