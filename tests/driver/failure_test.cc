#include "driver/failure.h"

#include <gtest/gtest.h>

#include <cstring>

#include "driver/memory.h"
#include "test_support.h"

namespace pincomp {
namespace {

TEST(DiagnosticsTest, FailAndInternalErrorEndTheCommandWithTheirMessage) {
  ProgramExit exit = testing::ExpectExit([] { Fail(ErrorCode::INVALID_NUMBER, 12L); });
  EXPECT_EQ(exit.status, 3);
  EXPECT_EQ(exit.text, "*** Invalid number in line 12\n");
  EXPECT_EQ(exit.line, 0);  // a number is no line until a line reader gives it
  exit = testing::ExpectExit([] { InternalError(7); });
  EXPECT_EQ(exit.status, 254);
  EXPECT_EQ(exit.text, "*** Internal error 7\n");
}

// A message takes its line where its format says: inside, at its end or in
// parentheses.
TEST(DiagnosticsTest, AMessageNamesItsLineAsItsFormatSays) {
  const struct {
    ErrorCode code;
    const char* text;
  } cases[] = {
      {ErrorCode::MISSING_QUOTE, "*** Missing quote in line 42\n"},
      {ErrorCode::NO_CHARACTER_AFTER_QUOTE, "*** No character after quote at end of line 42\n"},
      {ErrorCode::REPEATED_DECLARATION, "*** Declaration `X' used more than once (line 42)\n"},
  };
  for (const auto& c : cases) {
    const ProgramExit exit = testing::ExpectExit([&] {
      if (c.code == ErrorCode::REPEATED_DECLARATION) Fail(c.code, "X", 42);
      Fail(c.code, 42);
    });
    EXPECT_EQ(exit.status, 3) << c.text;
    EXPECT_EQ(exit.text, c.text);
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
