#ifndef PINCOMP_DRIVER_FAILURE_H_
#define PINCOMP_DRIVER_FAILURE_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "driver/exit_status.h"
#include "pincomp/codes.h"
#include "pincomp/pincomp.h"

namespace pincomp {

/// An error that ends a command: thrown by `Fail` and its kin only, and
/// caught once, where the library hands it to its caller as a value. Each
/// place is set where the thrower, or a caller that it passes through,
/// knows it.
struct Failure {
  ExitStatus status;
  std::string message;                  // as the program prints it after "*** "
  long line = 0;                        // the input line it was found in; 0 for none
  std::vector<std::string> notes = {};  // lines reported before the message, each after "*** "
  // Where a check of a code sequence failed: the offset in the sequence of
  // the byte that broke it (its end when the sequence ran out); -1 when the
  // check names no byte.
  long offset = -1;
  ErrorCode code = ErrorCode::NONE;
  // The bytes [itemBegin, itemEnd) of the line that hold what broke the rule.
  size_t itemBegin = 0;
  size_t itemEnd = 0;
  std::string declaration = {};         // the declaration or field it belongs to
  long fileOffset = -1;                 // the byte of the parameter file; -1 for none
  std::vector<Diagnostic> causes = {};  // the notes with their codes and places
};

/// One argument of a message: a number or a text, as its format's "%ld"
/// ("%d") or "%s" takes it.
class ErrorArgument {
 public:
  template <typename Number>
  requires std::is_integral_v<Number> ErrorArgument(Number number)
      : number_(static_cast<long>(number)), isText_(false) {}
  ErrorArgument(std::string_view text) : text_(text), isText_(true) {}
  ErrorArgument(const char* text) : text_(text), isText_(true) {}
  ErrorArgument(const std::string& text) : text_(text), isText_(true) {}

  bool IsText() const { return isText_; }
  long Number() const { return number_; }
  std::string_view Text() const { return text_; }

 private:
  long number_ = 0;
  std::string_view text_;
  bool isText_;
};

/// The message of `code` with `arguments` in the places of its format, in
/// order; an argument of the wrong kind or a missing one gives an empty
/// text or 0.
std::string MessageOf(ErrorCode code, std::initializer_list<ErrorArgument> arguments);

/// The failure of `code`, its message made from `arguments`, with no place.
Failure FailureOf(ErrorCode code, std::initializer_list<ErrorArgument> arguments);

/// Ends the command with `code`'s status and message, made from `arguments`.
template <typename... Arguments>
[[noreturn]] void Fail(ErrorCode code, const Arguments&... arguments) {
  throw FailureOf(code, {ErrorArgument(arguments)...});
}

/// Ends the command with status 254 and "Internal error %d".
[[noreturn]] void InternalError(int number);

/// The diagnostic that the library hands its caller for `failure`.
Diagnostic DiagnosticOf(Failure failure);

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_FAILURE_H_
