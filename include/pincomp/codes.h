#ifndef PINCOMP_CODES_H_
#define PINCOMP_CODES_H_

// The names that the library gives what a caller switches on: the versions
// of a parameter file, the statuses that a call ends with, and the code of
// every error, with the facts of each error as the library's one table of
// errors holds them.

#include <cstddef>
#include <span>

namespace pincomp {

/// The version word of a parameter file in the current layout, and in the
/// old one.
inline constexpr int CURRENT_DOT_VERSION = 3;
inline constexpr int OLD_DOT_VERSION = 1;

/// How a call ended: the exit status that the program ends with for it.
enum class Status : int {
  SUCCESS = 0,
  USAGE = 1,           // the command line or a caller's argument, or a file that cannot be opened
  INPUT_ERROR = 3,     // an error in the text input, or a value the old format cannot hold
  NO_MEMORY = 100,     // memory exhausted
  IO_OR_LIMIT = 204,   // a failed read or write, or a limit of the format ("Table overflow")
  INVALID_FILE = 205,  // a damaged parameter file, or code the old format cannot express
  INTERNAL = 254,      // an inconsistency inside the library
};

/// The number of `status`, as a process ends with it.
constexpr int StatusNumber(Status status) {
  return static_cast<int>(status);
}

/// A status held as its number (`Diagnostic::status`) compared with a name:
/// `result.status == Status::INPUT_ERROR`.
constexpr bool operator==(int number, Status status) {
  return number == static_cast<int>(status);
}

/// Every error that the library or the program reports, one code for each
/// message; `ErrorFacts` gives each one's status, message and rule.
enum class ErrorCode : int {
  NONE,  // no error
  // Status 1: files that cannot be opened, a caller's argument.
  CANNOT_OPEN_INPUT,
  CANNOT_OPEN_OUTPUT,
  UNKNOWN_VERSION,
  // Status 3, code sequences.
  NO_PARAMETER,
  INVALID_FACTOR,
  INVALID_OFFSET,
  NO_CHARACTER_AFTER_QUOTE,
  MISSING_QUOTE,
  INVALID_LITERAL,
  INVALID_CONTROL_CHARACTER,
  INVALID_REP,
  UNKNOWN_COMMAND,
  MISSING_DELIMITER,
  // Status 3, expressions.
  MISSING_OPERAND,
  INVALID_OPERAND,
  INVALID_CONSTANT,
  INVALID_OPERATOR,
  WRONG_OPERATOR,
  PARENTHESES_REQUIRED,
  NESTED_TOO_DEEPLY,
  // Status 3, declarations.
  MISSING_DECLARATION,
  UNKNOWN_DECLARATION,
  REPEATED_DECLARATION,
  ARGUMENT_REQUIRED,
  NUMBER_REQUIRED,
  INVALID_NUMBER,
  NUMBER_OUT_OF_RANGE,
  ILLEGAL_NUMBER,
  INVALID_KEYWORD,
  ILLEGAL_DIMENSION,
  UNEXPECTED_CHARACTERS,
  DECLARATIONS_NOT_AS_TYPE,
  ABSENT_DECLARATION,     // a note of DECLARATIONS_NOT_AS_TYPE
  FORBIDDEN_DECLARATION,  // a note of DECLARATIONS_NOT_AS_TYPE
  BITS_ORDER,
  VMU_NEEDS_ONE_PASS,
  VMU_MISMATCH,
  DOUBLE_STRIKE_HORIZONTAL,
  // Status 3, the old format.
  ARGUMENT_TOO_LONG_FOR_OLD,
  CODE_TOO_LONG_FOR_OLD,
  // Status 100.
  OUT_OF_MEMORY,
  // Status 204.
  TABLE_OVERFLOW,
  CANNOT_READ_INPUT,
  CANNOT_WRITE_OUTPUT,
  // Status 205: damaged parameter files and code the old format cannot
  // express. The damage codes print "Invalid DOT file (case N)".
  INVALID_HEADER,
  UNSUPPORTED_VERSION,
  DAMAGED_CODE,            // case 1
  DAMAGED_POOL_REFERENCE,  // case 2
  DAMAGED_TEXT,            // case 2
  DAMAGED_TYPE,            // case 2
  DAMAGED_PARAMETER,       // case 3
  DAMAGED_EXPRESSION,      // case 4
  DAMAGED_OLD_CODE,        // case 6
  DAMAGED_CODE_FOR_OLD,    // case 7
  NOT_CONVERTIBLE,
  // Status 254.
  OLD_REFERENCE_WITHOUT_PARAMETER,  // "Internal error 7", which a damaged old file can cause
  INTERNAL_ERROR,
  INTERNAL_EXCEPTION,
};

/// What the table of errors says of one error.
struct ErrorFacts {
  ErrorCode code;
  const char* name;  // the code's name: "UNKNOWN_COMMAND"
  Status status;
  /// The message as a printf-style format, as the program prints it after
  /// "*** ": "Unknown command (%s) in line %ld". Each "%s" is a word of the
  /// input or a file name, each "%ld" or "%d" a number.
  const char* format;
  /// True when the message ends with the line it was found in (its last
  /// "%ld").
  bool takesLine;
  /// The rule that the error states, in words: "a word of a code sequence
  /// is a control character's name, an output word, REP or a position
  /// reference".
  const char* rule;
};

/// The facts of `code`.
const ErrorFacts& FactsOf(ErrorCode code);

/// Every row of the table of errors, in the order of `ErrorCode`, from
/// NONE on.
std::span<const ErrorFacts> ErrorTable();

}  // namespace pincomp

#endif  // PINCOMP_CODES_H_
