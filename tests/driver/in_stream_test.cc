#include "driver/in_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "driver/byte_port.h"
#include "test_support.h"

namespace pincomp {
namespace {

std::string ReadAll(const std::string& bytes, StreamMode mode) {
  testing::TextInput input(bytes, mode);
  std::string read;
  for (int c; (c = input.stream.GetByte()) >= 0;) read += static_cast<char>(c);
  return read;
}

TEST(InStreamTest, ReadsTextAndBinary) {
  struct {
    std::string bytes;
    std::string text;  // read in text mode
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb\r", "a\rb\r"},  // a lone CR is an ordinary byte
      {"a\r\r\nb", "a\r\nb"},
      {"ab\x1a"
       "cd\n",
       "ab"},  // Ctrl-Z ends the text
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(c.bytes, StreamMode::TEXT), c.text);
    EXPECT_EQ(ReadAll(c.bytes, StreamMode::BINARY), c.bytes);
  }
}

TEST(InStreamTest, ReadCountsTextBytes) {
  testing::TextInput input(
      "ab\r\ncd\x1a"
      "ef",
      StreamMode::TEXT);
  char buffer[16];
  EXPECT_EQ(input.stream.Read(buffer, sizeof buffer), 5u);
  EXPECT_EQ(std::string(buffer, 5), "ab\ncd");
  EXPECT_FALSE(input.stream.ReadFailed());
}

// The text that a text stream gives for `bytes`, byte by byte: CR LF is LF,
// and a Ctrl-Z ends the data.
std::string TextOf(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

// Hands out the bytes of a text in memory at most `piece` at a time, as a
// pipe or a terminal hands out what has come so far.
class PieceSource : public ByteSource {
 public:
  PieceSource(std::string_view bytes, size_t piece) : rest_(bytes), piece_(piece) {}
  ptrdiff_t Read(void* buffer, size_t size) override {
    const size_t count = rest_.copy(static_cast<char*>(buffer), std::min(size, piece_));
    rest_.remove_prefix(count);
    return static_cast<ptrdiff_t>(count);
  }

 private:
  std::string_view rest_;
  const size_t piece_;
};

// Reads `bytes` through a text stream over a source that hands them out
// `piece` bytes at a time, byte by byte, by lines, by lines taken where they
// lie when they can be, and in blocks; each way must give the text.
void ExpectReadsAlike(const std::string& bytes, size_t piece) {
  const std::string text = TextOf(bytes);
  {
    PieceSource source(bytes, piece);
    InStream stream(source, StreamMode::TEXT);
    std::string read;
    for (int c; (c = stream.GetByte()) >= 0;) read += static_cast<char>(c);
    EXPECT_EQ(read, text);
  }
  std::string lines;
  {
    PieceSource source(bytes, piece);
    InStream stream(source, StreamMode::TEXT);
    for (std::string line; stream.GetLine(&line);) lines += line + "\n";
    EXPECT_EQ(lines.substr(0, text.size()), text);
    EXPECT_LE(lines.size(), text.size() + 1);
  }
  {
    PieceSource source(bytes, piece);
    InStream stream(source, StreamMode::TEXT);
    std::string peeked;
    for (;;) {
      std::string_view line;
      if (size_t taken = stream.PeekLine(&line)) {
        peeked += std::string(line) + "\n";
        stream.SkipPeeked(taken);
        continue;
      }
      std::string read;
      if (!stream.GetLine(&read)) break;
      peeked += read + "\n";
    }
    EXPECT_EQ(peeked, lines);
  }
  {
    PieceSource source(bytes, piece);
    InStream stream(source, StreamMode::TEXT);
    std::string blocks(bytes.size(), '\0');
    size_t got = 0;
    for (size_t n; (n = stream.Read(blocks.data() + got, 9999)) > 0;) got += n;
    EXPECT_EQ(blocks.substr(0, got), text);
  }
}

TEST(InStreamTest, ReadsAlikeByBytesLinesAndBlocksAcrossItsBuffer) {
  // Line ends, lone CRs and a Ctrl-Z on and around the stream's block
  // boundaries.
  for (size_t at : {65534, 65535, 65536, 131071, 131072}) {
    for (const char* piece : {"\r\n", "\r", "\rx", "\r\r\n", "\x1a\n"}) {
      std::string bytes(140000, 'a');
      for (size_t i = 100; i < bytes.size(); i += 1000) bytes[i] = '\n';
      bytes.replace(at, std::string(piece).size(), piece);
      SCOPED_TRACE(::testing::Message() << "at " << at);
      ExpectReadsAlike(bytes, std::string::npos);
    }
  }
}

// A source that hands out less than the stream asks for, as a pipe does,
// reads as one that fills each block: a CR LF split between two reads, a
// line over many of them, a Ctrl-Z at the start of one.
TEST(InStreamTest, ReadsAlikeFromASourceThatHandsOutPieces) {
  const std::string bytes =
      "ab\r\ncd\r\r\n\rx\n\r\n\n" + std::string(40, 'l') + "\r\nlast\r\x1a" + "after\n";
  for (size_t piece : {1, 2, 3, 7}) {
    SCOPED_TRACE(::testing::Message() << "pieces of " << piece);
    ExpectReadsAlike(bytes, piece);
  }
  PieceSource source("a\r\nb\r", 1);
  InStream binary(source, StreamMode::BINARY);
  char buffer[8];
  EXPECT_EQ(binary.Read(buffer, sizeof buffer), 5u);
  EXPECT_EQ(std::string(buffer, 5), "a\r\nb\r");
}

// Hands out `bytes`, then fails, as a file whose read fails partway does.
class BrokenSource : public ByteSource {
 public:
  explicit BrokenSource(std::string_view bytes) : rest_(bytes) {}
  ptrdiff_t Read(void* buffer, size_t size) override {
    ++reads;
    if (rest_.empty()) return -1;
    const size_t count = rest_.copy(static_cast<char*>(buffer), size);
    rest_.remove_prefix(count);
    return static_cast<ptrdiff_t>(count);
  }
  int reads = 0;

 private:
  std::string_view rest_;
};

// A failed read ends the data as its end does, but the stream tells the
// one from the other, and asks the source no more.
TEST(InStreamTest, TellsAFailedReadFromTheEndOfTheData) {
  for (StreamMode mode : {StreamMode::TEXT, StreamMode::BINARY}) {
    BrokenSource broken("ab\ncd");
    InStream stream(broken, mode);
    char buffer[16];
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), "ab\ncd");
    EXPECT_TRUE(stream.ReadFailed());
    EXPECT_EQ(stream.GetByte(), -1);
    std::string line;
    EXPECT_FALSE(stream.GetLine(&line));
    EXPECT_EQ(broken.reads, 2);

    testing::TextInput whole("ab\ncd", mode);
    EXPECT_EQ(whole.stream.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(whole.stream.GetByte(), -1);
    EXPECT_FALSE(whole.stream.ReadFailed());
  }
}

// The content of a line ends at its first NUL byte; what follows it is
// only looked through for the line's end, in pieces of any size, and never
// kept, so a line of NUL bytes costs no more than an empty one.
TEST(InStreamTest, GetLineKeepsNothingAfterANul) {
  using namespace std::string_literals;
  const std::string bytes = "ab\0cd\r\n"s + std::string(200000, '\0') + "\n"s + "x\r\0\r\n"s +
                            "\0"s + std::string(70000, 'y') + "\r\nlast"s;
  for (size_t piece : {size_t{1}, size_t{7}, size_t{65536}, std::string::npos}) {
    SCOPED_TRACE(piece);
    PieceSource source(bytes, piece);
    InStream stream(source, StreamMode::TEXT);
    std::vector<std::string> lines;
    size_t most = 0;
    for (std::string line; stream.GetLine(&line);) {
      lines.push_back(line);
      most = std::max(most, line.capacity());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"ab", "", "x\r", "", "last"}));
    EXPECT_LT(most, size_t{1000});
  }
}

}  // namespace
}  // namespace pincomp
