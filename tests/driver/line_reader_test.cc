#include "driver/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/streams.h"
#include "test_support.h"

namespace pincomp {
namespace {

// Every line that ReadLine delivers, and LineNo after the last call.
std::pair<std::vector<std::string>, int> Lines(const std::string& text) {
  testing::SetInput(text);
  std::vector<std::string> lines;
  while (ReadLine()) lines.push_back(LineBuf);
  return {lines, LineNo};
}

TEST(LineReaderTest, ReadsWholeLines) {
  using Lines_ = std::vector<std::string>;
  EXPECT_EQ(Lines(""), std::make_pair(Lines_{}, 1));
  EXPECT_EQ(Lines("a\nb"), std::make_pair(Lines_{"a", "b"}, 3));
  EXPECT_EQ(Lines("a\r\n\r\nb\r\n"), std::make_pair(Lines_{"a", "", "b"}, 4));
  EXPECT_EQ(Lines(std::string(600, 'x') + "\ny"),
            std::make_pair(Lines_{std::string(600, 'x'), "y"}, 3));
  // The content of a line ends at its first NUL byte.
  EXPECT_EQ(Lines(std::string("ab\0cd\nef", 8)), std::make_pair(Lines_{"ab", "ef"}, 3));
}

TEST(LineReaderTest, ReadsLinesAcrossTheStreamsBlocksAndInBinaryMode) {
  // Lines are taken from what the stream has read ahead where they lie
  // whole in it; one that crosses into the next block, a CR LF split between
  // two blocks among them, reads the same.
  const size_t block = 65536;
  const std::vector<std::string> expected = {std::string(block - 10, 'a'), "bcdefghi",
                                             std::string(block, 'c'), "d", "last"};
  const std::string text =
      expected[0] + "\n" + expected[1] + "\r\n" + expected[2] + std::string("\nd\0e\r\nlast", 11);
  ASSERT_EQ(text[block - 1], '\r');  // the CR of the second line
  const auto [lines, lineNo] = Lines(text);
  EXPECT_EQ(lineNo, 6);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i] == expected[i]) << "line " << i;

  // A binary input keeps its CR.
  testing::SetInput("a\r\nb\n", StreamMode::BINARY);
  ASSERT_TRUE(ReadLine());
  EXPECT_EQ(LineBuf, "a\r");
  ASSERT_TRUE(ReadLine());
  EXPECT_EQ(LineBuf, "b");
  EXPECT_FALSE(ReadLine());
}

TEST(LineReaderTest, NextContentLineSkipsBlankAndCommentLines) {
  testing::SetInput("\n \t\n* note\n\t% note\n  TYPE=DOT * not a comment\n\n");
  const char* first = NextContentLine();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "TYPE=DOT * not a comment");
  EXPECT_EQ(LineNo, 5);
  EXPECT_EQ(NextContentLine(), nullptr);
  EXPECT_EQ(LineNo, 7);
}

TEST(LineReaderTest, ReadErrorEndsTheRun) {
  // Reading a directory fails with an error that is not the end of the data.
  InFile = Stream(std::fopen("/", "rb"), StreamMode::TEXT);
  ASSERT_TRUE(InFile.IsOpen());
  InputName = "/";
  ProgramExit exit = testing::ExpectExit([] { ReadLine(); });
  EXPECT_EQ(exit.status, 204);
  EXPECT_EQ(exit.text, "*** Cannot read input file `/'\n");
  CloseInput();
}

}  // namespace
}  // namespace pincomp
