#include "driver/stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/streams.h"
#include "test_support.h"

namespace pincomp {
namespace {

std::string ReadAll(const std::string& bytes, StreamMode mode) {
  testing::SetInput(bytes, mode);
  std::string read;
  for (int c; (c = InFile.GetByte()) != EOF;) read += static_cast<char>(c);
  return read;
}

TEST(TextStreamTest, ReadsTextAndBinary) {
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

TEST(TextStreamTest, ReadCountsTextBytes) {
  testing::SetInput(
      "ab\r\ncd\x1a"
      "ef",
      StreamMode::TEXT);
  char buffer[16];
  EXPECT_EQ(InFile.Read(buffer, sizeof buffer), 5u);
  EXPECT_EQ(std::string(buffer, 5), "ab\ncd");
  EXPECT_FALSE(InFile.ReadFailed());
}

TEST(TextStreamTest, WritesLineEndsAsCrLfInTextMode) {
  testing::SetOutput(StreamMode::TEXT);
  OutFile.Write("a\nb\r\n");
  OutFile.PutByte('\n');
  EXPECT_EQ(testing::TakeOutput(), "a\r\nb\r\r\n\r\n");
  testing::SetOutput(StreamMode::BINARY);
  OutFile.Write("a\nb");
  EXPECT_EQ(testing::TakeOutput(), "a\nb");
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

TEST(TextStreamTest, ReadsAlikeByBytesLinesAndBlocksAcrossItsBuffer) {
  // Line ends, lone CRs and a Ctrl-Z on and around the stream's block
  // boundaries.
  std::vector<std::string> inputs;
  for (size_t at : {65534, 65535, 65536, 131071, 131072}) {
    for (const char* piece : {"\r\n", "\r", "\rx", "\r\r\n", "\x1a\n"}) {
      std::string bytes(140000, 'a');
      for (size_t i = 100; i < bytes.size(); i += 1000) bytes[i] = '\n';
      bytes.replace(at, std::string(piece).size(), piece);
      inputs.push_back(bytes);
    }
  }
  for (const std::string& bytes : inputs) {
    std::string text = TextOf(bytes);
    EXPECT_EQ(ReadAll(bytes, StreamMode::TEXT), text);
    testing::SetInput(bytes, StreamMode::TEXT);
    std::string lines;
    for (std::string line; InFile.GetLine(&line);) lines += line + "\n";
    EXPECT_EQ(lines.substr(0, text.size()), text);
    EXPECT_LE(lines.size(), text.size() + 1);
    // Lines taken where they lie when they can be, read otherwise.
    testing::SetInput(bytes, StreamMode::TEXT);
    std::string peeked;
    for (;;) {
      std::string_view line;
      if (size_t taken = InFile.PeekLine(&line)) {
        peeked += std::string(line) + "\n";
        InFile.SkipPeeked(taken);
        continue;
      }
      std::string read;
      if (!InFile.GetLine(&read)) break;
      peeked += read + "\n";
    }
    EXPECT_EQ(peeked, lines);
    testing::SetInput(bytes, StreamMode::TEXT);
    std::string blocks(bytes.size(), '\0');
    size_t got = 0;
    for (size_t n; (n = InFile.Read(blocks.data() + got, 9999)) > 0;) got += n;
    EXPECT_EQ(blocks.substr(0, got), text);
  }
}

TEST(TextStreamTest, WritesLargeTextWithEveryLineEnd) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += i % 7 == 0 ? "\n" : "line ";
  std::string expected;
  for (char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  testing::SetOutput(StreamMode::TEXT);
  OutFile.Write(text);
  EXPECT_EQ(testing::TakeOutput(), expected);
}

TEST(TextStreamTest, KeepsTheOrderOfShortLongAndUnchangedWrites) {
  testing::SetOutput(StreamMode::TEXT);
  std::string long_text(70000, 'y');
  OutFile.PutByte('a');
  OutFile.Write("b\nc");
  OutFile.PutByte('\n');
  OutFile.Write(long_text + "\n");
  OutFile.WriteUnchanged("d\r\n", 3);
  OutFile.Write("e");
  EXPECT_EQ(testing::TakeOutput(), "ab\r\nc\r\n" + long_text + "\r\nd\r\ne");
}

// A word goes where a blank and the same text written as bytes would go,
// in text and in binary mode, also where it meets the end of the block in
// which text is gathered.
TEST(TextStreamTest, WritesWordsAsTheirBytes) {
  const std::string filler(65536 - 7, 'f');
  for (StreamMode mode : {StreamMode::TEXT, StreamMode::BINARY}) {
    for (const std::string& before : {std::string(), std::string("x\n"), filler}) {
      std::string expected;
      for (int way = 0; way < 2; ++way) {
        testing::SetOutput(mode);
        OutFile.Write(before);
        for (int i = 0; i < 40; ++i) {
          const std::string word(i % 19, static_cast<char>('a' + i % 26));
          const bool blank = i % 3 != 0;
          if (way == 0) {
            if (blank) OutFile.PutByte(' ');
            OutFile.Write(word);
          } else {
            OutFile.WriteWord(word, blank);
          }
        }
        OutFile.PutByte('\n');
        if (way == 0) {
          expected = testing::TakeOutput();
        } else {
          EXPECT_EQ(testing::TakeOutput(), expected) << before.size();
        }
      }
    }
  }
}

TEST(TextStreamTest, TextWrittenReachesTheFileWhenTheStreamGoesUnclosed) {
  // As when an error ends the run: the stream is destroyed, not closed.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  int copy = dup(fileno(file));
  {
    Stream stream(file, StreamMode::TEXT);
    stream.Write("kept\n");
  }
  char bytes[16] = {};
  ASSERT_EQ(lseek(copy, 0, SEEK_SET), 0);
  EXPECT_EQ(read(copy, bytes, sizeof bytes), 6);
  EXPECT_STREQ(bytes, "kept\r\n");
  close(copy);
}

}  // namespace
}  // namespace pincomp
