#include "driver/diagnostics.h"

#include <cstdarg>

#include "driver/format.h"

namespace pincomp {

void Fatal(int status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = VFormat(format, args);
  va_end(args);
  throw ProgramExit{status, "*** " + message + "\n"};
}

void InternalError(int number) {
  Fatal(254, "Internal error %d", number);
}

}  // namespace pincomp
