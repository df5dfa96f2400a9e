#include "driver/stream.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace pincomp
