#include "driver/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/byte_port.h"
#include "driver/in_stream.h"
#include "test_support.h"

namespace pincomp {
namespace {

// Every line that ReadLine delivers, and LineNo after the last call.
std::pair<std::vector<std::string>, int> Lines(const std::string& text) {
  testing::TextInput input(text);
  std::vector<std::string> lines;
  while (input.lines.ReadLine()) lines.push_back(input.lines.Line());
  return {lines, input.lines.LineNo()};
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
  testing::TextInput binary("a\r\nb\n", StreamMode::BINARY);
  ASSERT_TRUE(binary.lines.ReadLine());
  EXPECT_EQ(binary.lines.Line(), "a\r");
  ASSERT_TRUE(binary.lines.ReadLine());
  EXPECT_EQ(binary.lines.Line(), "b");
  EXPECT_FALSE(binary.lines.ReadLine());
}

TEST(LineReaderTest, NextContentLineSkipsBlankAndCommentLines) {
  testing::TextInput input("\n \t\n* note\n\t% note\n  TYPE=DOT * not a comment\n\n");
  const char* first = input.lines.NextContentLine();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "TYPE=DOT * not a comment");
  EXPECT_EQ(input.lines.LineNo(), 5);
  EXPECT_EQ(input.lines.NextContentLine(), nullptr);
  EXPECT_EQ(input.lines.LineNo(), 7);
}

// Hands out `bytes`, then fails, as a file whose read fails partway does.
class FailingSource : public ByteSource {
 public:
  explicit FailingSource(std::string_view bytes) : rest_(bytes) {}
  ptrdiff_t Read(void* buffer, size_t size) override {
    if (rest_.empty()) return -1;
    const size_t count = rest_.copy(static_cast<char*>(buffer), size);
    rest_.remove_prefix(count);
    return static_cast<ptrdiff_t>(count);
  }

 private:
  std::string_view rest_;
};

// A failed read is not the end of the data: the lines that came before it
// are read, then the command ends with an error that names the input.
TEST(LineReaderTest, ReadErrorEndsTheCommand) {
  for (const char* before : {"", "first\n"}) {
    FailingSource source(before);
    InStream stream(source, StreamMode::TEXT);
    LineReader lines(stream, "printer.txt");
    if (*before != '\0') {
      ASSERT_TRUE(lines.ReadLine());
      EXPECT_EQ(lines.Line(), "first");
    }
    const ProgramExit exit = testing::ExpectExit([&] { lines.ReadLine(); });
    EXPECT_EQ(exit.status, 204) << before;
    EXPECT_EQ(exit.text, "*** Cannot read input file `printer.txt'\n");
  }
}

// Two readers in one process, read in turn, each keep their own line, count
// and read position, and an error names the reader's own line.
TEST(LineReaderTest, TwoReadersDoNotSeeEachOthersState) {
  testing::TextInput first("a1\na2\na3\n");
  testing::TextInput second("\n* note\nb3 x\n");
  ASSERT_TRUE(first.lines.ReadLine());
  first.lines.SetScan(first.lines.Line().c_str() + 1);
  ASSERT_STREQ(second.lines.NextContentLine(), "b3 x");
  EXPECT_EQ(first.lines.Line(), "a1");
  EXPECT_EQ(first.lines.LineNo(), 1);
  EXPECT_STREQ(first.lines.Scan(), "1");
  EXPECT_STREQ(second.lines.Scan(), "b3 x");
  ASSERT_TRUE(first.lines.ReadLine());
  EXPECT_EQ(first.lines.Line(), "a2");
  EXPECT_EQ(first.lines.LineNo(), 2);
  EXPECT_EQ(second.lines.Line(), "b3 x");
  EXPECT_EQ(second.lines.LineNo(), 3);
  ProgramExit exit = testing::ExpectExit(
      [&] { second.lines.Fail(ErrorCode::UNEXPECTED_CHARACTERS, nullptr, nullptr); });
  EXPECT_EQ(exit.status, 3);
  EXPECT_EQ(exit.text, "*** Unexpected characters at end of line 3\n");
  EXPECT_EQ(exit.line, 3);
  exit = testing::ExpectExit(
      [&] { first.lines.Fail(ErrorCode::UNKNOWN_DECLARATION, nullptr, nullptr, "A2"); });
  EXPECT_EQ(exit.text, "*** Unknown declaration `A2' in line 2\n");
  EXPECT_EQ(exit.line, 2);
}

}  // namespace
}  // namespace pincomp
