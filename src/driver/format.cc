#include "driver/format.h"

#include <cstdio>

namespace pincomp {

std::string VFormat(const char* format, va_list args) {
  // Most texts are short items of the writer: formatted once, into a
  // buffer here; only a longer one is formatted a second time, whole.
  char buffer[512];
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  if (static_cast<size_t>(length) < sizeof buffer) return std::string(buffer, length);
  std::string text(static_cast<size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  return text;
}

NumberText::NumberText(long value, int base, int digits, std::string_view prefix) {
  prefix = prefix.substr(0, MAX_PREFIX);
  size_ = prefix.copy(text_, prefix.size());
  if (value < 0) text_[size_++] = '-';
  // The digits are made from the last one backwards, then put in place.
  char reversed[MAX_DIGITS];
  size_t count = 0;
  unsigned long magnitude = value < 0 ? 0 - static_cast<unsigned long>(value) : value;
  do {
    reversed[count++] = "0123456789ABCDEF"[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  while (count < static_cast<size_t>(digits) && count < MAX_DIGITS) reversed[count++] = '0';
  while (count > 0) text_[size_++] = reversed[--count];
}

}  // namespace pincomp
