// Columns in the protocol's UTF-16 units against bytes of a line.

#include "positions.h"

#include <gtest/gtest.h>

#include <string>

namespace pincomp::lsp {
namespace {

TEST(PositionsTest, ColumnsCountUtf16UnitsAndEveryOtherByteAsOne) {
  struct {
    const char* label;
    std::string line;
    size_t byte;    // a byte where a character starts
    size_t column;  // its UTF-16 column
  } cases[] = {
      {"ASCII", "ENV_NAME=x", 9, 9},
      {"two bytes, one unit", "LOG_NAME=\xC3\xA9t\xC3\xA9", 12, 11},
      {"three bytes, one unit", "COMMENT=\xE2\x82\xAC x", 12, 10},
      {"four bytes, two units", "COMMENT=\xF0\x9F\x96\xA8 x", 13, 11},
      {"a Latin-1 byte alone", "COMMENT=\xE9t\xE9 x", 12, 12},
      {"a sequence cut short", "COMMENT=\xE2\x82 x", 11, 11},
      {"an overlong form", "COMMENT=\xC0\xAF x", 11, 11},
      {"a surrogate's bytes", "COMMENT=\xED\xA0\x80 x", 12, 12},
      {"the line's end", "PINS=7 0", 8, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = "* first line\r\n" + c.line + "\r\nlast";
    const TextLines lines(text);
    EXPECT_EQ(lines.Column(1, c.byte), c.column);
    EXPECT_EQ(lines.Byte(1, c.column), c.byte);
  }
}

TEST(PositionsTest, AValidSequenceIsOneToFourBytesAndAnyOtherIsNone) {
  struct {
    std::string bytes;
    size_t length;
  } cases[] = {
      {"a=", 1},
      {"\xC3\xA9t", 2},
      {"\xE2\x82\xAC", 3},
      {"\xF0\x9F\x96\xA8!", 4},
      {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF, the last
      {"", 0},
      {"\xE9t", 0},             // a Latin-1 byte
      {"\x82", 0},              // a continuation byte alone
      {"\xE2\x82", 0},          // cut short by the end
      {"\xE2\x82x", 0},         // cut short by another byte
      {"\xC0\xAF", 0},          // overlong
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(Utf8Length(c.bytes), c.length);
  }
}

TEST(PositionsTest, LinesSplitAtLineFeedsWithoutTheirCarriageReturn) {
  const TextLines lines("A=1\r\nB=2\n\nC");
  ASSERT_EQ(lines.Count(), 4u);
  EXPECT_EQ(lines.Line(0), "A=1");
  EXPECT_EQ(lines.Line(1), "B=2");
  EXPECT_EQ(lines.Line(2), "");
  EXPECT_EQ(lines.Line(3), "C");
  EXPECT_EQ(lines.Line(9), "");
  // A column inside a character, or past the end, gives a byte where one
  // starts.
  const TextLines wide("\xF0\x9F\x96\xA8x");
  EXPECT_EQ(wide.Byte(0, 1), 0u);
  EXPECT_EQ(wide.Byte(0, 2), 4u);
  EXPECT_EQ(wide.Byte(0, 40), 5u);
}

}  // namespace
}  // namespace pincomp::lsp
