/*
 * Runs ReadDotFile and WriteDotFile over bytes built in memory and compares images and output byte
 * for byte. A file goes through a byte source and an InStream into a ParamImage, where its version
 * picks the half that is filled: header and pool for version 3, the old header and VF_PATH block
 * for version 1. Write takes the way back through an OutStream into a MemorySink, so a test can
 * chain the two and compare with the input. A refused file ends in a program exit, whose status
 * and text ExpectExit hands back.
 */
#include "model/dot_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "code_bytes.h"
#include "dot_image.h"
#include "driver/byte_port.h"
#include "driver/in_stream.h"
#include "driver/out_stream.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/param_image.h"
#include "model/pool.h"
#include "test_support.h"

namespace pincomp {
namespace {

using testing::CodeBytes;
using testing::DotImage;
using testing::ExpectExit;
using testing::FilePrefix;
using testing::NumberedCurrentFile;
using testing::NumberedOldFile;
using testing::OldDotImage;
using testing::WordBytes;

// Built from the iterators and not from a C string, so zero bytes inside a header or a pool stay
// in the result.
template <typename Bytes>
std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Reads `file` into `image`, as the input named "in.dot".
void Read(const std::string& file, ParamImage& image) {
  MemorySource source(file);
  InStream in(source, StreamMode::BINARY);
  // The image is the caller's and is not cleared here, so a test can fill it beforehand and see
  // what a read replaces and what it leaves.
  ReadDotFile(in, "in.dot", image);
}

ParamImage ReadImage(const std::string& file) {
  ParamImage image;
  Read(file, image);
  return image;
}

// What WriteDotFile writes of `image`.
std::string Write(const ParamImage& image) {
  MemorySink sink;
  {
    // The inner block ends the stream before sink.bytes is taken, so anything the stream hands on
    // only when it is destroyed is in the result too.
    OutStream out(sink, StreamMode::BINARY);
    WriteDotFile(image, out);
  }
  return sink.bytes;
}

TEST(DotHeaderTest, FieldsAreLittleEndianWhateverTheHost) {
  uint8_t image[12] = {};
  SetWord(image, 0, 0xA1B2);
  SetLong(image, 2, 0x12345678);
  SetPoolRef(image, 6, {0x0102, 0xF0E0});
  // The word fills bytes 0-1, the long 2-5 and the reference 6-9, with its length before its
  // offset: 0x0102 gives 02 01, then 0xF0E0 gives E0 F0. None of the ten bytes is zero, so the
  // plain literal is compared in full.
  EXPECT_EQ(std::string(image, image + 10), "\xB2\xA1\x78\x56\x34\x12\x02\x01\xE0\xF0");
  EXPECT_EQ(GetWord(image, 0), 0xA1B2);
  EXPECT_EQ(GetLong(image, 2), 0x12345678u);
  PoolRef ref = GetPoolRef(image, 6);
  EXPECT_EQ(ref.length, 0x0102);
  EXPECT_EQ(ref.offset, 0xF0E0);
  // With the top bit of each byte set, a byte widened with its sign while the long is put together
  // would show.
  SetLong(image, 0, 0xFFFFFFFF);
  EXPECT_EQ(GetLong(image, 0), 0xFFFFFFFFu);

  // A DotHeader's fields by name are those bytes at the field's offset.
  DotHeader header;
  header.SetWord(DotField::VMU, 0xA1B2);
  header.SetLong(DotField::CHECKSUM_4, 0x12345678);
  header.SetRef(DotField::POS_Y, {0x0102, 0xF0E0});
  EXPECT_EQ(Text(header.bytes).substr(60, 2), "\xB2\xA1");
  EXPECT_EQ(Text(header.bytes).substr(76, 4), "\x78\x56\x34\x12");
  EXPECT_EQ(Text(header.bytes).substr(188, 4), "\x02\x01\xE0\xF0");
  EXPECT_EQ(header.Word(DotField::VMU), 0xA1B2);
  EXPECT_EQ(header.Long(DotField::CHECKSUM_4), 0x12345678u);
  EXPECT_EQ(header.Ref(DotField::POS_Y).length, 0x0102);
  EXPECT_EQ(header.Ref(DotField::POS_Y).offset, 0xF0E0);
  // The three setters wrote 2 + 4 + 4 = 10 bytes, none of them zero. The other 210 of the 220 must
  // still be zero, so a new header starts cleared and no setter reaches beyond its field.
  EXPECT_EQ(std::count(header.bytes.begin(), header.bytes.end(), 0), 220 - 10);
}

// Status 204 means that the bytes ran out, 205 that the first eight bytes are there but name no
// supported file. A file of eight bytes with version 4 gives 205, so the version is judged before
// the rest of the header is asked for. Version 0x300 has its 3 in the high byte and shows that
// both bytes of the word count.
TEST(DotFileTest, ReadFailures) {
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
    ParamImage image;
    ProgramExit exit = ExpectExit([&] { Read(c.file, image); });
    // The status alone does not tell a wrong magic from a wrong version, as both give 205; the
    // text does.
    EXPECT_EQ(exit.status, c.status);
    EXPECT_EQ(exit.text, c.text);
  }
}

TEST(DotFileTest, ReadsCurrentFileIntoHeaderAndPool) {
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
    ParamImage image;
    // The image is given another version, a pool and a mark in its old half, so that the checks
    // below can tell what the read replaces from what it must leave alone.
    image.version = OLD_DOT_VERSION;
    image.pool.Append("earlier", 8);
    image.old.header[100] = 7;
    Read(c.file, image);
    EXPECT_EQ(image.version, 3);
    // The header is kept as it stands in the file, even where BlockCount is 9 and HeaderSize 300.
    EXPECT_EQ(Text(image.header.bytes), c.file.substr(0, DOT_HEADER_BYTES));
    EXPECT_EQ(image.pool.Used(), c.pool.size());
    // The read makes the pool exactly as large as PoolSize says, without the step of at least 128
    // bytes by which an append grows it.
    EXPECT_EQ(image.pool.Capacity(), c.pool.size());
    EXPECT_EQ(Text(image.pool.Bytes()), c.pool);
    EXPECT_EQ(image.old.header[100], 7) << "the old image stays as it was";
  }
}

// The read end of a pipe, which hands over a few bytes at a time.
class PipeSource : public ByteSource {
 public:
  // The source owns the descriptor and closes it when destroyed; copying is deleted because a
  // second owner would close the same number again.
  explicit PipeSource(int fd) : fd_(fd) {}
  PipeSource(const PipeSource&) = delete;
  PipeSource& operator=(const PipeSource&) = delete;
  ~PipeSource() override { close(fd_); }

  // At most 7 bytes come back at a time, so the 220-byte header takes at least 32 calls and the
  // reader has to go on after a short count. The 0 at the end and the -1 of an error are passed on
  // as read gives them.
  ptrdiff_t Read(void* buffer, size_t size) override {
    return read(fd_, buffer, std::min<size_t>(size, 7));
  }

 private:
  int fd_;
};

TEST(DotFileTest, ReadsFromAPipe) {
  const std::string pool("pipe\0", 5);
  const std::string file = NumberedCurrentFile(5, pool);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // The file is 220 + 5 = 225 bytes, little enough for the pipe to hold, so this write returns
  // although nobody reads yet.
  ASSERT_EQ(write(ends[1], file.data(), file.size()), static_cast<ssize_t>(file.size()));
  // With the write end left open, a read past the last byte would wait for more instead of
  // reporting the end.
  close(ends[1]);
  PipeSource source(ends[0]);
  InStream in(source, StreamMode::BINARY);
  ParamImage image;
  ReadDotFile(in, "in.dot", image);
  EXPECT_EQ(image.version, 3);
  EXPECT_EQ(Text(image.header.bytes), file.substr(0, DOT_HEADER_BYTES));
  EXPECT_EQ(Text(image.pool.Bytes()), pool);
}

TEST(DotFileTest, ReadsOldFileWithItsVfPathBlockWhenBlockCountSaysSo) {
  // The 8 characters of the path and 248 zeros make the 256 bytes of the block.
  const std::string block = "fonts/vf" + std::string(248, '\0');
  struct {
    const char* label;
    std::string file;
    std::string block;  // what the VF_PATH block holds afterwards
  } cases[] = {
      {"BlockCount 0", NumberedOldFile(0, block), std::string(256, '\0')},
      {"BlockCount 1", NumberedOldFile(1, block), std::string(256, '\0')},
      {"BlockCount 2", NumberedOldFile(2, block), block},
      {"BlockCount 3", NumberedOldFile(3, block + "trailing"), block},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ParamImage image;
    // Filled with x so that the cases with BlockCount 0 and 1 prove that the read clears the
    // block, although the file has bytes after its header.
    image.old.vfPath.fill('x');
    image.pool.Append("kept", 5);
    image.header.bytes[100] = 7;
    Read(c.file, image);
    EXPECT_EQ(image.version, 1);
    EXPECT_EQ(Text(image.old.header), c.file.substr(0, OLD_DOT_HEADER_BYTES));
    EXPECT_EQ(Text(image.old.vfPath), c.block);
    EXPECT_EQ(image.header.bytes[100], 7) << "the current image stays as it was";
    EXPECT_EQ(Text(image.pool.Bytes()), std::string("kept", 5));
  }
}

TEST(DotFileTest, WritesCurrentFileBackByteForByte) {
  const std::string pool("text\0\x80'\0", 8);
  std::string file = NumberedCurrentFile(8, pool, 5, 999);
  ParamImage image = ReadImage(file + "more");
  // Only the fixed words are written anew; everything else is kept as read.
  std::fill_n(image.header.bytes.begin(), 12, 0);
  std::string expected = file;
  // Twelve bytes are replaced: eight for magic, version and BlockCount, then HeaderSize 220 and
  // PoolSize 8. The 5 and 999 that the file had there must not come back.
  expected.replace(0, 12, FilePrefix(3, 1) + WordBytes(220) + WordBytes(8));
  EXPECT_EQ(Write(image), expected);

  // PoolSize is what the pool holds at the time of writing.
  image.pool.Append("!", 2);
  // The append adds the character and its zero, so PoolSize goes from 8 to 10.
  expected.replace(FieldOffset(DotField::POOL_SIZE), 2, WordBytes(10));
  EXPECT_EQ(Write(image), expected + std::string("!\0", 2));
}

TEST(DotFileTest, WritesAnEmptyPoolAsTheHeaderAlone) {
  EXPECT_EQ(Write(ReadImage(NumberedCurrentFile(0, ""))).size(), DOT_HEADER_BYTES);
  EXPECT_EQ(Write(ParamImage()), DotImage().Bytes()) << "an image that holds nothing yet";
}

TEST(DotFileTest, WritesOldFileWithItsVfPathBlockOnlyWhenNotEmpty) {
  const std::string block = "fonts/vf" + std::string(248, '\0');
  // A zero in the first byte makes the path empty, whatever the other 255 bytes hold, and the
  // block is then left out.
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
    ParamImage image = ReadImage(c.file);
    // Magic, version and BlockCount are wiped, so the writer has to make them itself: BlockCount
    // is 1 for the header alone and 2 with the block.
    std::fill_n(image.old.header.begin(), 8, 0);
    EXPECT_EQ(Write(image), c.written);
  }
}

// An image holds both layouts; its version alone says which one is the
// file's.
TEST(DotFileTest, WritesTheLayoutThatTheVersionSays) {
  const DotImage current = DotImage().Text(DotField::COMMENT, "new").Word(DotField::TYPE, 2);
  const OldDotImage old = OldDotImage().Field(OldField::COMMENT, "old").Word(OldField::PINS_2, 7);
  ParamImage image = current.Image();
  image.old = old.Image().old;
  EXPECT_EQ(Write(image), current.Bytes());
  // Only the version changes and no conversion runs, so the two halves keep their different
  // contents and the output shows which one was written.
  image.version = OLD_DOT_VERSION;
  EXPECT_EQ(Write(image), old.Bytes());
  image.version = CURRENT_DOT_VERSION;
  EXPECT_EQ(Write(image), current.Bytes());
}

// Each image is its own: files read one after another into images of their
// own, and a copy of an image changed afterwards, are each written back as
// they were read.
TEST(DotFileTest, ImagesReadOneAfterAnotherStayApart) {
  const std::string first = DotImage()
                                .Word(DotField::TYPE, 1)
                                .Text(DotField::COMMENT, "first")
                                .Code(DotField::INIT1, CodeBytes{Opcode::LIT_HEX, 0x1B})
                                .Bytes();
  const std::string second =
      OldDotImage().Field(OldField::ENV_NAME, "LJ").Field(OldField::VF_PATH, "vf").Bytes(2);
  const std::string third = DotImage().Text(DotField::ENV_NAME, std::string(300, 'e')).Bytes();

  // The reads mix both layouts and pools of different sizes, and nothing is written until they are
  // done, so storage shared between images would show in the output.
  ParamImage one = ReadImage(first);
  ParamImage two = ReadImage(second);
  ParamImage three = ReadImage(third);
  const ParamImage again = ReadImage(first);
  ParamImage copy = one;
  // The letter is changed in place in the copy's pool. Its length and offset stay the same, so the
  // reference in the header still fits.
  copy.pool.ValueToEdit(copy.header.Ref(DotField::COMMENT))[0] = 'F';
  copy.header.SetWord(DotField::TYPE, 2);

  EXPECT_EQ(Write(one), first);
  EXPECT_EQ(Write(two), second);
  EXPECT_EQ(Write(three), third);
  EXPECT_EQ(Write(again), first);
  EXPECT_EQ(Write(copy), DotImage()
                             .Word(DotField::TYPE, 2)
                             .Text(DotField::COMMENT, "First")
                             .Code(DotField::INIT1, CodeBytes{Opcode::LIT_HEX, 0x1B})
                             .Bytes());
}

}  // namespace
}  // namespace pincomp
