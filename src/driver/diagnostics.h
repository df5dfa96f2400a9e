#ifndef PINCOMP_DRIVER_DIAGNOSTICS_H_
#define PINCOMP_DRIVER_DIAGNOSTICS_H_

#include <string>

#include "driver/exit_status.h"

namespace pincomp {

/// Ends the run: the entry point writes `text` to standard error and exits
/// with `status`. Thrown only by `Fatal` and `Usage`, so that every stream is
/// still flushed and closed on the way out and tests can watch an error.
struct ProgramExit {
  ExitStatus status;
  std::string text;
};

/// The text that a printf-style `format` gives with its arguments.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Reports an error as "*** " + message + newline and ends the run with
/// `status`. Never returns.
[[noreturn]] void Fatal(ExitStatus status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

/// Ends the run with status 254 and "Internal error %d".
[[noreturn]] void InternalError(int number);

/// How a message names the line it was found in.
enum class LinePlace {
  IN_LINE,        // "... in line 12"
  AT_END,         // "... at end of line 12"
  PARENTHESISED,  // "... (line 12)"
};

/// Ends the run with status 3 and `message` followed by the current line
/// number (`LineNo`) as `place` says.
[[noreturn]] void LineError(const std::string& message, LinePlace place = LinePlace::IN_LINE);

/// Writes "*** " + message + newline to standard error at once, without
/// ending the run.
void ReportLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_DIAGNOSTICS_H_
