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

}  // namespace pincomp
