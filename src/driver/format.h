#ifndef PINCOMP_DRIVER_FORMAT_H_
#define PINCOMP_DRIVER_FORMAT_H_

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pincomp {

/// The text that a printf-style `format` gives with `args`, of any length.
std::string VFormat(const char* format, va_list args);

/// The text that a printf-style `format` gives with its arguments.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace format_detail {

// Sixteen bytes, which move as one piece.
struct Piece16 {
  char bytes[16];
};

// Moves `size` bytes, from one to two times the size of a `Piece`, as two
// pieces that overlap in the middle; both are read before either is
// written, so the two stretches may overlap.
template <typename Piece>
void MovePieces(char* to, const char* from, size_t size) {
  Piece head;
  Piece tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
}

}  // namespace format_detail

/// Moves `size` bytes from `from` to `to`, as memmove does; a stretch of up
/// to 32 bytes, as most words of the writer and most expression runs are,
/// moves without a call.
inline void MoveText(char* to, const char* from, size_t size) {
  if (size > 16) {
    if (size <= 32) {
      format_detail::MovePieces<format_detail::Piece16>(to, from, size);
    } else {
      std::memmove(to, from, size);
    }
  } else if (size >= 8) {
    format_detail::MovePieces<uint64_t>(to, from, size);
  } else if (size >= 4) {
    format_detail::MovePieces<uint32_t>(to, from, size);
  } else if (size >= 2) {
    format_detail::MovePieces<uint16_t>(to, from, size);
  } else if (size == 1) {
    to[0] = from[0];
  }
}

/// Copies `text` to `to`, as `MoveText` moves it.
inline void CopyText(char* to, std::string_view text) {
  MoveText(to, text.data(), text.size());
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
