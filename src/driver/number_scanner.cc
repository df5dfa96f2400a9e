#include "driver/number_scanner.h"

#include <algorithm>

namespace pincomp {

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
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
