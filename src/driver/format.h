#ifndef PINCOMP_DRIVER_FORMAT_H_
#define PINCOMP_DRIVER_FORMAT_H_

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace pincomp {

/// The text that a printf-style `format` gives with `args`, of any length.
std::string VFormat(const char* format, va_list args);

/// Copies `text` to `to`, as memcpy does; a text of up to 16 bytes, as most
/// words of the writer are, is copied without a call.
inline void CopyText(char* to, std::string_view text) {
  const char* from = text.data();
  const size_t size = text.size();
  // Two copies of a fixed size that overlap in the middle cover every
  // length from that size to twice it.
  if (size >= 8) {
    if (size > 16) {
      std::memcpy(to, from, size);
      return;
    }
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else if (size >= 2) {
    std::memcpy(to, from, 2);
    std::memcpy(to + size - 2, from + size - 2, 2);
  } else if (size == 1) {
    to[0] = from[0];
  }
}

/// The text of a number, held in place: an item that is a plain number is
/// made without the work of a format.
class NumberText {
 public:
  /// `prefix` (of at most 8 bytes) and the text that printf gives for
  /// `value` in `base` (2 to 16) with at least `digits` digits (at most 64)
  /// and letters in upper case: "0x%.2X" of a byte is NumberText(byte, 16,
  /// 2, "0x"), "%ld" is NumberText(value). A negative value gets a minus
  /// sign after the prefix, as in decimal.
  explicit NumberText(long value, int base = 10, int digits = 1, std::string_view prefix = {});

  operator std::string_view() const { return {text_, size_}; }

 private:
  static constexpr size_t MAX_PREFIX = 8;
  static constexpr size_t MAX_DIGITS = 64;  // 64 binary digits of a long
  char text_[MAX_PREFIX + 1 + MAX_DIGITS];
  size_t size_ = 0;
};

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_FORMAT_H_
