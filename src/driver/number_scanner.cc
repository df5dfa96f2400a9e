#include "driver/number_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pincomp {
namespace {

// The value of each byte as a digit of the largest base (0 to 9, and 10 to
// 15 for a to f in either case), or a value no base reaches. Every digit of
// every number is asked, so the answer is one look into a table made when
// the program is built.
constexpr uint8_t NO_DIGIT = 255;
constexpr std::array<uint8_t, 256> DIGIT_VALUES = [] {
  std::array<uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    values[c] = NO_DIGIT;
    if (c >= '0' && c <= '9') values[c] = static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') values[c] = static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') values[c] = static_cast<uint8_t>(c - 'A' + 10);
  }
  return values;
}();

}  // namespace

int DigitValue(char c, int base) {
  const int value = DIGIT_VALUES[static_cast<unsigned char>(c)];
  return value < base ? value : -1;
}

uint64_t ScanDigits(const char*& text, int base, uint64_t largest) {
  uint64_t value = 0;
  for (int digit; (digit = DigitValue(*text, base)) >= 0; ++text) {
    value = std::min(value * base + static_cast<uint64_t>(digit), largest + 1);
  }
  return value;
}

}  // namespace pincomp
