#ifndef PINCOMP_DRIVER_NUMBER_SCANNER_H_
#define PINCOMP_DRIVER_NUMBER_SCANNER_H_

#include <cstdint>

namespace pincomp {

/// The value of `c` as a digit of `base` (letters a to f in either case), or
/// -1 when it is none.
int DigitValue(char c, int base);

/// Reads the digits of `base` at `text` and moves `text` past them. A value
/// above `largest` reads as `largest` + 1, however many digits follow, so
/// that no digit string overflows.
uint64_t ScanDigits(const char*& text, int base, uint64_t largest);

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_NUMBER_SCANNER_H_
