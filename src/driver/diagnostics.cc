/*
 * Formats printf-style arguments into a message and throws it as a `Failure`, so control never
 * returns to the caller of `Fail`, `InternalError` or `LineError`.
 */
#include "driver/diagnostics.h"

#include <cstdarg>

#include "driver/format.h"

namespace pincomp {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  return text;
}

void Fail(ExitStatus status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = VFormat(format, args);
  va_end(args);
  throw Failure{status, std::move(message), 0, {}};
}

void InternalError(int number) {
  Fail(STATUS_INTERNAL, "Internal error %d", number);
}

void LineError(long line, const std::string& message, LinePlace place) {
  // The value of `place` is the index, so the order must follow `LinePlace`: AT_END is 1 and picks
  // "%s at end of line %ld".
  const char* const forms[] = {"%s in line %ld", "%s at end of line %ld", "%s (line %ld)"};
  throw Failure{
      STATUS_INPUT_ERROR, Format(forms[static_cast<int>(place)], message.c_str(), line), line, {}};
}

}  // namespace pincomp
