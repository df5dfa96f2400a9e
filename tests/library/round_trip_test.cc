// The round trip numbers its lines on from one call to the next, after a
// call that ended in an error too, as one run of the command would go on.
#include <gtest/gtest.h>

#include <string>

#include "pincomp/pincomp.h"

namespace pincomp {
namespace {

TEST(RoundTripCallTest, LinesAreNumberedOnAfterAnError) {
  RoundTrip test;
  std::string printed;
  const Diagnostic first = test.Lines("ESC\nFOO\n", &printed);
  EXPECT_EQ(first.line, 2);
  const Diagnostic second = test.Lines("ESC\nBAR\n", &printed);
  EXPECT_EQ(second.message, "Unknown command (BAR) in line 4");
  EXPECT_EQ(second.line, 4);
}

}  // namespace
}  // namespace pincomp
