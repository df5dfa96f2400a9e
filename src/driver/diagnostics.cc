#include "driver/diagnostics.h"

#include <cstdarg>
#include <cstdio>

#include "driver/format.h"
#include "driver/line_reader.h"

namespace pincomp {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  return text;
}

void Fatal(ExitStatus status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = VFormat(format, args);
  va_end(args);
  throw ProgramExit{status, "*** " + message + "\n"};
}

void InternalError(int number) {
  Fatal(STATUS_INTERNAL, "Internal error %d", number);
}

void LineError(const std::string& message, LinePlace place) {
  const char* text = message.c_str();
  long line = static_cast<long>(LineNo);
  switch (place) {
    case LinePlace::AT_END:
      Fatal(STATUS_INPUT_ERROR, "%s at end of line %ld", text, line);
    case LinePlace::PARENTHESISED:
      Fatal(STATUS_INPUT_ERROR, "%s (line %ld)", text, line);
    case LinePlace::IN_LINE:
      break;
  }
  Fatal(STATUS_INPUT_ERROR, "%s in line %ld", text, line);
}

void ReportLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = VFormat(format, args);
  va_end(args);
  std::fprintf(stderr, "*** %s\n", message.c_str());
}

}  // namespace pincomp
