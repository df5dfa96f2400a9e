#include "driver/diagnostics.h"

#include <gtest/gtest.h>

#include <cstring>

#include "driver/memory.h"
#include "test_support.h"

namespace pincomp {
namespace {

TEST(DiagnosticsTest, FailAndInternalErrorEndTheCommandWithTheirMessage) {
  ProgramExit exit =
      testing::ExpectExit([] { Fail(STATUS_INPUT_ERROR, "Invalid number in line %ld", 12L); });
  EXPECT_EQ(exit.status, 3);
  EXPECT_EQ(exit.text, "*** Invalid number in line 12\n");
  EXPECT_EQ(exit.line, 0);  // the message names no line of its own
  exit = testing::ExpectExit([] { InternalError(7); });
  EXPECT_EQ(exit.status, 254);
  EXPECT_EQ(exit.text, "*** Internal error 7\n");
}

// A line error carries the line it names, for a caller of the library that
// reports it without parsing the message.
TEST(DiagnosticsTest, LineErrorNamesItsLineAsThePlaceSays) {
  const struct {
    LinePlace place;
    const char* text;
  } cases[] = {
      {LinePlace::IN_LINE, "*** Missing value in line 42\n"},
      {LinePlace::AT_END, "*** Missing value at end of line 42\n"},
      {LinePlace::PARENTHESISED, "*** Missing value (line 42)\n"},
  };
  for (const auto& c : cases) {
    const ProgramExit exit = testing::ExpectExit([&] { LineError(42, "Missing value", c.place); });
    EXPECT_EQ(exit.status, 3) << c.text;
    EXPECT_EQ(exit.text, c.text);
    EXPECT_EQ(exit.line, 42) << c.text;
  }
}

TEST(DiagnosticsTest, AllocationHelpers) {
  char* block = static_cast<char*>(XRealloc(nullptr, 4));
  std::memcpy(block, "abc", 4);
  block = static_cast<char*>(XRealloc(block, 1000));
  EXPECT_STREQ(block, "abc");
  std::free(block);
  char* copy = XStrDup("ESC");
  EXPECT_STREQ(copy, "ESC");
  std::free(copy);
  std::free(XMalloc(0));
  std::free(XRealloc(XMalloc(8), 0));  // a block of 0 bytes is a block
}

}  // namespace
}  // namespace pincomp
