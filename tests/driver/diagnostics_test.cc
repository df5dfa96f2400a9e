#include "driver/diagnostics.h"

#include <gtest/gtest.h>

#include <cstring>

#include "driver/memory.h"
#include "test_support.h"

namespace pincomp {
namespace {

TEST(DiagnosticsTest, FatalAndInternalErrorEndTheRunWithTheirMessage) {
  ProgramExit exit =
      testing::ExpectExit([] { Fatal(STATUS_INPUT_ERROR, "Invalid number in line %ld", 12L); });
  EXPECT_EQ(exit.status, 3);
  EXPECT_EQ(exit.text, "*** Invalid number in line 12\n");
  exit = testing::ExpectExit([] { InternalError(7); });
  EXPECT_EQ(exit.status, 254);
  EXPECT_EQ(exit.text, "*** Internal error 7\n");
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
}

}  // namespace
}  // namespace pincomp
