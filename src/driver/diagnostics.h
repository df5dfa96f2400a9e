#ifndef PINCOMP_DRIVER_DIAGNOSTICS_H_
#define PINCOMP_DRIVER_DIAGNOSTICS_H_

#include <string>
#include <vector>

#include "driver/exit_status.h"

namespace pincomp {

/// An error that ends a command: thrown by `Fail` and its kin only, and
/// caught once, where the library hands it to its caller as a value.
struct Failure {
  ExitStatus status;
  std::string message;             // as the program prints it after "*** "
  long line = 0;                   // the input line that the message names; 0 for none
  std::vector<std::string> notes;  // lines reported before the message, each after "*** "
  // Where a check of a code sequence failed: the offset in the sequence of
  // the byte that broke it (its end when the sequence ran out); -1 when the
  // check names no byte.
  long offset = -1;
};

/// The text that a printf-style `format` gives with its arguments.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Ends the command with `status` and the message that `format` gives.
[[noreturn]] void Fail(ExitStatus status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

/// Ends the command with status 254 and "Internal error %d".
[[noreturn]] void InternalError(int number);

/// How a message names the line it was found in.
enum class LinePlace {
  IN_LINE,        // "... in line 12"
  AT_END,         // "... at end of line 12"
  PARENTHESISED,  // "... (line 12)"
};

/// Ends the command with status 3 and `message` followed by `line` as
/// `place` says.
[[noreturn]] void LineError(long line, const std::string& message,
                            LinePlace place = LinePlace::IN_LINE);

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_DIAGNOSTICS_H_
