#ifndef PINCOMP_DRIVER_DIAGNOSTICS_H_
#define PINCOMP_DRIVER_DIAGNOSTICS_H_

#include <string>

namespace pincomp {

/// Ends the run: the entry point writes `text` to standard error and exits
/// with `status`. Thrown only by `Fatal` and `Usage`, so that every stream is
/// still flushed and closed on the way out and tests can watch an error.
struct ProgramExit {
  int status;
  std::string text;
};

/// Reports an error as "*** " + message + newline and ends the run with
/// `status`. Never returns.
[[noreturn]] void Fatal(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// Ends the run with status 254 and "Internal error %d".
[[noreturn]] void InternalError(int number);

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_DIAGNOSTICS_H_
