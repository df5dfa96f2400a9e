#include "driver/text_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/command_line.h"
#include "driver/streams.h"
#include "test_support.h"

namespace pincomp {
namespace {

// Writes `count` items of `item`, blank-separated, with wrapping on, as
// command `command` would, and returns the bytes written.
std::string WriteItems(char command, const std::string& item, int count) {
  testing::SelectCommand(command);
  testing::SetOutput(StreamMode::BINARY);
  WrapEnabled = true;
  for (int i = 0; i < count; ++i) {
    BlankPending = i > 0;
    PutText("%s", item.c_str());
  }
  EndLine();
  return testing::TakeOutput();
}

std::string Repeat(const std::string& item, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i > 0 ? " " : "") + item;
  return text;
}

TEST(TextWriterTest, WrapsPastColumn77) {
  // 15 items of 4 characters fill 74 columns; the 16th would reach 79.
  EXPECT_EQ(WriteItems('c', "abcd", 15), Repeat("abcd", 15) + "\n");
  EXPECT_EQ(WriteItems('c', "abcd", 16), Repeat("abcd", 15) + " \\\n  abcd\n");
  // Continuation lines start at column 2 + the item's width.
  EXPECT_EQ(WriteItems('c', "abcd", 31),
            Repeat("abcd", 15) + " \\\n  " + Repeat("abcd", 15) + " \\\n  abcd\n");
  // A byte list breaks with a plain line end.
  EXPECT_EQ(WriteItems('a', "abcd", 16), Repeat("abcd", 15) + "\nabcd\n");
  EXPECT_EQ(WriteItems('a', "abcd", 31),
            Repeat("abcd", 15) + "\n" + Repeat("abcd", 15) + "\nabcd\n");
}

TEST(TextWriterTest, LongItemsBreakEveryTimeAndComeOutWhole) {
  std::string item(600, 'x');
  EXPECT_EQ(WriteItems('c', item, 2), " \\\n  " + item + " \\\n  " + item + "\n");
}

// A word is written as the same item would be: blanks, breaks and the
// column count alike, in text mode too, where the writer gathers text.
TEST(TextWriterTest, WordsAreWrittenAsItems) {
  for (char command : {'c', 'a'}) {
    std::string expected;
    int column = 0;
    for (int way = 0; way < 2; ++way) {
      testing::SelectCommand(command);
      testing::SetOutput(StreamMode::TEXT);
      for (int i = 0; i < 60; ++i) {
        const std::string item(i % 23, static_cast<char>('a' + i % 26));
        BlankPending = i % 4 != 0;
        WrapEnabled = i % 5 != 0;
        if (way == 0) {
          PutItem(item);
        } else {
          PutWord(item);
        }
        EXPECT_FALSE(BlankPending);
      }
      if (way == 0) {
        column = OutColumn;
        expected = testing::TakeOutput();
      } else {
        EXPECT_EQ(OutColumn, column);
        EXPECT_EQ(testing::TakeOutput(), expected);
      }
    }
  }
  WrapEnabled = false;
  BlankPending = true;
  PutWord("lost");  // no output is open
  EXPECT_TRUE(BlankPending);
  ResetWriter();
}

TEST(TextWriterTest, NoWrapWhenDisabledAndNothingWithoutOutput) {
  testing::SelectCommand('d');
  testing::SetOutput(StreamMode::BINARY);
  for (int i = 0; i < 30; ++i) {
    BlankPending = i > 0;
    PutText("%d", 1000 + i);
  }
  EXPECT_EQ(OutColumn, 30 * 5 - 1);
  EndLine();
  EXPECT_EQ(testing::TakeOutput().find('\\'), std::string::npos);
  PutText("lost");  // no output is open
  EndLine();
  EXPECT_FALSE(OutFile.IsOpen());
}

}  // namespace
}  // namespace pincomp
