#include "driver/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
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

// Every length around the sizes at which the copy changes its pieces, to
// either side of its source, the stretches overlapping or not.
TEST(MoveTextTest, MovesAsMemmoveDoes) {
  for (size_t size = 0; size <= 40; ++size) {
    for (int shift : {-17, -9, -8, -3, -1, 0, 1, 2, 5, 8, 16, 33}) {
      std::string expected(128, '.');
      for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>('A' + i % 50);
      std::string moved = expected;
      std::memmove(expected.data() + 40 + shift, expected.data() + 40, size);
      MoveText(moved.data() + 40 + shift, moved.data() + 40, size);
      EXPECT_EQ(moved, expected) << size << " by " << shift;
    }
  }
  char to[4] = {'x', 'x', 'x', 'x'};
  CopyText(to + 1, "ab");
  CopyText(to, {});  // an empty text may come without data
  EXPECT_EQ(std::string(to, 4), "xabx");
}

}  // namespace
}  // namespace pincomp
