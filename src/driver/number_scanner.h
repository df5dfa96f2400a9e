#ifndef PINCOMP_DRIVER_NUMBER_SCANNER_H_
#define PINCOMP_DRIVER_NUMBER_SCANNER_H_

#include <algorithm>
#include <array>
#include <cstdint>

namespace pincomp {

namespace number_scanner_detail {

// The value of each byte as a digit of the largest base (0 to 9, and 10 to
// 15 for a to f in either case), or a value no base reaches. Every digit of
// every number is asked, so the answer is one look into a table made when
// the program is built.
inline constexpr uint8_t NO_DIGIT = 255;
inline constexpr std::array<uint8_t, 256> DIGIT_VALUES = [] {
  std::array<uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    values[c] = NO_DIGIT;
    if (c >= '0' && c <= '9') values[c] = static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') values[c] = static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') values[c] = static_cast<uint8_t>(c - 'A' + 10);
  }
  return values;
}();

}  // namespace number_scanner_detail

/// The value of `c` as a digit of `base` (letters a to f in either case), or
/// -1 when it is none.
constexpr int DigitValue(char c, int base) {
  const int value = number_scanner_detail::DIGIT_VALUES[static_cast<unsigned char>(c)];
  return value < base ? value : -1;
}

/// Reads the digits of `base` at `text` and moves `text` past them. A value
/// above `largest` reads as `largest` + 1, however many digits follow, so
/// that no digit string overflows. Inline: every number of every code
/// sequence is read here.
inline uint64_t ScanDigits(const char*& text, int base, uint64_t largest) {
  uint64_t value = 0;
  for (int digit; (digit = DigitValue(*text, base)) >= 0; ++text) {
    value = std::min(value * base + static_cast<uint64_t>(digit), largest + 1);
  }
  return value;
}

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_NUMBER_SCANNER_H_
