#include "driver/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

namespace pincomp {
namespace {

std::string Printed(const char* format, long value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A number's text is what the format that it stands for gives, at the ends
// of the range, at zero and where the digit count grows.
TEST(NumberTextTest, GivesWhatPrintfGives) {
  const struct {
    int base;
    int digits;
    std::string_view prefix;
    const char* format;
  } shapes[] = {
      {10, 1, "", "%ld"},       {16, 2, "0x", "0x%.2lX"}, {8, 1, "0", "0%lo"},
      {10, 1, "REP", "REP%ld"}, {16, 1, "", "%lX"},
  };
  const long values[] = {0, 1, 7, 8, 9, 10, 15, 16, 255, 256, 65535, -1, -255, LONG_MAX, LONG_MIN};
  for (const auto& shape : shapes) {
    for (long value : values) {
      if (value < 0 && shape.base != 10) continue;  // only decimal is signed
      EXPECT_EQ(std::string_view(NumberText(value, shape.base, shape.digits, shape.prefix)),
                Printed(shape.format, value))
          << shape.format << " " << value;
    }
  }
  EXPECT_EQ(std::string_view(NumberText(-5, 10, 3, "x")), "x-005");
}

}  // namespace
}  // namespace pincomp
