#include "model/dot_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "dot_image.h"
#include "driver/command_line.h"
#include "driver/streams.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/pool.h"
#include "test_support.h"

namespace pincomp {
namespace {

using testing::ExpectExit;
using testing::FilePrefix;
using testing::NumberedCurrentFile;
using testing::NumberedOldFile;
using testing::SetInput;
using testing::WordBytes;

std::string Bytes(const uint8_t* bytes, size_t count) {
  return std::string(reinterpret_cast<const char*>(bytes), count);
}

class DotFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::SelectCommand('r');
    OldFormat = false;
    InputName = "in.dot";
    FileVersion = 0;
    PoolReset();
    std::memset(DotHeader, 0, sizeof DotHeader);
    std::memset(OldDotHeader, 0, sizeof OldDotHeader);
    std::memset(VfPathBlock, 0, sizeof VfPathBlock);
  }
  void TearDown() override {
    PoolReset();
    if (!output_.empty()) std::remove(output_.c_str());
    CloseInput();
  }

  // Reads `file` as the input.
  static void Read(const std::string& file) {
    SetInput(file, StreamMode::BINARY);
    ReadDotFile();
  }

  // Runs WriteDotFile into a file of its own and returns what it wrote.
  std::string Write() {
    char name[] = "/tmp/pincomp-dot-file-XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    close(fd);
    output_ = name;
    OutputName = output_;
    WriteDotFile();
    std::ifstream in(output_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string output_;
};

TEST(DotHeaderTest, FieldsAreLittleEndianWhateverTheHost) {
  uint8_t image[12] = {};
  SetWord(image, 0, 0xA1B2);
  SetLong(image, 2, 0x12345678);
  SetPoolRef(image, 6, {0x0102, 0xF0E0});
  EXPECT_EQ(Bytes(image, 10), "\xB2\xA1\x78\x56\x34\x12\x02\x01\xE0\xF0");
  EXPECT_EQ(GetWord(image, 0), 0xA1B2);
  EXPECT_EQ(GetLong(image, 2), 0x12345678u);
  PoolRef ref = GetPoolRef(image, 6);
  EXPECT_EQ(ref.length, 0x0102);
  EXPECT_EQ(ref.offset, 0xF0E0);
  SetLong(image, 0, 0xFFFFFFFF);
  EXPECT_EQ(GetLong(image, 0), 0xFFFFFFFFu);
}

TEST_F(DotFileTest, ReadFailures) {
  const std::string cannotRead = "*** Cannot read input file `in.dot'\n";
  const std::string badHeader = "*** Invalid DOT file header\n";
  const std::string badVersion = "*** Unsupported DOT file version\n";
  struct {
    const char* label;
    std::string file;
    int status;
    std::string text;
  } cases[] = {
      {"empty", "", 204, cannotRead},
      {"seven bytes beginning DOT", std::string("DOT\0\3\0\1", 7), 204, cannotRead},
      {"nonzero fourth byte", std::string("DOT\1\3\0\1\0", 8), 205, badHeader},
      {"lower-case magic", std::string("dot\0\3\0\1\0", 8), 205, badHeader},
      {"version 0", FilePrefix(0, 1), 205, badVersion},
      {"version 2", FilePrefix(2, 1) + std::string(3000, 0), 205, badVersion},
      {"version 4", FilePrefix(4, 1), 205, badVersion},
      {"version 3 in the high byte", FilePrefix(0x300, 1), 205, badVersion},
      {"version 3 header cut short", NumberedCurrentFile(0, "").substr(0, 219), 204, cannotRead},
      {"version 3 pool cut short", NumberedCurrentFile(10, "123456789"), 204, cannotRead},
      {"version 3 pool missing", NumberedCurrentFile(1, ""), 204, cannotRead},
      {"version 1 header cut short", NumberedOldFile(1).substr(0, 1915), 204, cannotRead},
      {"version 1 without its VF_PATH block", NumberedOldFile(2), 204, cannotRead},
      {"version 1 VF_PATH block cut short", NumberedOldFile(3, std::string(255, 'v')), 204,
       cannotRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ProgramExit exit = ExpectExit([&] { Read(c.file); });
    EXPECT_EQ(exit.status, c.status);
    EXPECT_EQ(exit.text, c.text);
  }
}

TEST_F(DotFileTest, ReadsCurrentFileIntoHeaderAndPool) {
  const std::string pool("ENV\0\x7f\x02hi\0", 9);
  struct {
    const char* label;
    std::string file;
    std::string pool;
  } cases[] = {
      {"exact length", NumberedCurrentFile(9, pool), pool},
      {"bytes after the pool are ignored", NumberedCurrentFile(9, pool + "trailing"), pool},
      {"BlockCount and HeaderSize are not looked at", NumberedCurrentFile(9, pool, 9, 300), pool},
      {"a pool of more than 255 bytes", NumberedCurrentFile(300, std::string(300, 'p')),
       std::string(300, 'p')},
      {"an empty pool", NumberedCurrentFile(0, ""), ""},
      {"an empty pool with bytes after it", NumberedCurrentFile(0, "junk"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PoolReset();
    PoolAppend("earlier", 8);
    Read(c.file);
    EXPECT_EQ(FileVersion, 3);
    EXPECT_FALSE(InFile.IsOpen());
    EXPECT_EQ(Bytes(DotHeader, DOT_HEADER_BYTES), c.file.substr(0, DOT_HEADER_BYTES));
    EXPECT_EQ(PoolUsed, c.pool.size());
    EXPECT_EQ(PoolCapacity, c.pool.size());
    EXPECT_EQ(Bytes(Pool, PoolUsed), c.pool);
    EXPECT_EQ(OldDotHeader[100], 0) << "the old image stays as it was";
  }
}

TEST_F(DotFileTest, ReadsFromAPipe) {
  const std::string pool("pipe\0", 5);
  const std::string file = NumberedCurrentFile(5, pool);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], file.data(), file.size()), static_cast<ssize_t>(file.size()));
  close(ends[1]);
  InFile = Stream(fdopen(ends[0], "rb"), StreamMode::BINARY);
  ReadDotFile();
  EXPECT_EQ(FileVersion, 3);
  EXPECT_EQ(Bytes(Pool, PoolUsed), pool);
}

TEST_F(DotFileTest, ReadsOldFileWithItsVfPathBlockWhenBlockCountSaysSo) {
  const std::string block = "fonts/vf" + std::string(248, '\0');
  struct {
    const char* label;
    std::string file;
    std::string block;  // what VfPathBlock holds afterwards
  } cases[] = {
      {"BlockCount 0", NumberedOldFile(0, block), std::string(256, '\0')},
      {"BlockCount 1", NumberedOldFile(1, block), std::string(256, '\0')},
      {"BlockCount 2", NumberedOldFile(2, block), block},
      {"BlockCount 3", NumberedOldFile(3, block + "trailing"), block},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::memset(VfPathBlock, 'x', sizeof VfPathBlock);
    PoolReset();
    PoolAppend("kept", 5);
    DotHeader[100] = 7;
    Read(c.file);
    EXPECT_EQ(FileVersion, 1);
    EXPECT_FALSE(InFile.IsOpen());
    EXPECT_EQ(Bytes(OldDotHeader, OLD_DOT_HEADER_BYTES), c.file.substr(0, OLD_DOT_HEADER_BYTES));
    EXPECT_EQ(Bytes(VfPathBlock, VF_PATH_BLOCK_BYTES), c.block);
    EXPECT_EQ(DotHeader[100], 7) << "the current image stays as it was";
    EXPECT_EQ(PoolUsed, 5);
  }
}

TEST_F(DotFileTest, WritesCurrentFileBackByteForByte) {
  const std::string pool("text\0\x80'\0", 8);
  std::string file = NumberedCurrentFile(8, pool, 5, 999);
  Read(file + "more");
  // Only the fixed words are written anew; everything else is kept as read.
  std::memset(DotHeader, 0, 12);
  std::string expected = file;
  expected.replace(0, 12, FilePrefix(3, 1) + WordBytes(220) + WordBytes(8));
  EXPECT_EQ(Write(), expected);

  // PoolSize is what the pool holds at the time of writing.
  PoolAppend("!", 2);
  expected.replace(FieldOffset(DotField::POOL_SIZE), 2, WordBytes(10));
  EXPECT_EQ(Write(), expected + std::string("!\0", 2));
}

TEST_F(DotFileTest, WritesAnEmptyPoolAsTheHeaderAlone) {
  Read(NumberedCurrentFile(0, ""));
  EXPECT_EQ(Write().size(), DOT_HEADER_BYTES);
}

TEST_F(DotFileTest, WritesOldFileWithItsVfPathBlockOnlyWhenNotEmpty) {
  OldFormat = true;
  const std::string block = "fonts/vf" + std::string(248, '\0');
  const std::string empty = std::string(1, '\0') + std::string(255, 'z');
  struct {
    const char* label;
    std::string file;
    std::string written;
  } cases[] = {
      {"no block", NumberedOldFile(1), NumberedOldFile(1)},
      {"BlockCount 0 becomes 1", NumberedOldFile(0), NumberedOldFile(1)},
      {"block kept", NumberedOldFile(2, block), NumberedOldFile(2, block)},
      {"BlockCount 3 becomes 2", NumberedOldFile(3, block), NumberedOldFile(2, block)},
      {"an empty VF_PATH drops the block", NumberedOldFile(2, empty), NumberedOldFile(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Read(c.file);
    std::memset(OldDotHeader, 0, 8);
    EXPECT_EQ(Write(), c.written);
  }
}

}  // namespace
}  // namespace pincomp
