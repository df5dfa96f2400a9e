#ifndef PINCOMP_DRIVER_LINE_READER_H_
#define PINCOMP_DRIVER_LINE_READER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/failure.h"
#include "driver/in_stream.h"

namespace pincomp {

/// The bytes [begin, end) of an item in the current line of a `LineReader`.
struct ItemText {
  const char* begin;
  const char* end;
};

/// The numbered lines of a text input and the read position in the
/// current one, which the value readers and compilers move forward; the
/// errors it reports name the line.
class LineReader {
 public:
  /// Reads `in`, whose name `inputName` the message of a failed read gives.
  LineReader(InStream& in, std::string_view inputName) : in_(in), inputName_(inputName) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  /// Reads the next line, whole, and puts the read position at its start;
  /// false at the end of the input. The line's content ends at its first
  /// NUL byte. A failed read: "Cannot read input file `%s'", status 204.
  bool ReadLine();

  /// Reads lines until one holds something other than blanks, tabs or a
  /// comment; returns its first character that is not a blank or tab, or
  /// null at the end of the input.
  const char* NextContentLine();

  /// Lines read so far, blank and comment lines too.
  int32_t LineNo() const { return lineNo_; }
  /// Counts a line that was taken from the input without `ReadLine`.
  void CountLine() { ++lineNo_; }
  /// The line last read, without its line end.
  const std::string& Line() const { return line_; }

  /// The read position in the current line; valid until the next
  /// `ReadLine`.
  const char* Scan() const { return scan_; }
  void SetScan(const char* position) { scan_ = position; }

  /// Ends the command with `code`, its message made from `arguments` and
  /// the current line where its format takes one. The bytes [begin, end) of
  /// the current line (pointers into `Line()`) hold what broke the rule;
  /// null for the line's whole content.
  template <typename... Arguments>
  [[noreturn]] void Fail(ErrorCode code, const char* begin, const char* end,
                         const Arguments&... arguments) const {
    Failure failure = FactsOf(code).takesLine
                          ? FailureOf(code, {ErrorArgument(arguments)..., ErrorArgument(lineNo_)})
                          : FailureOf(code, {ErrorArgument(arguments)...});
    Locate(failure, begin, end);
    throw failure;
  }

  /// Gives `failure` the current line and the bytes [begin, end) of it, as
  /// `Fail` does.
  void Locate(Failure& failure, const char* begin, const char* end) const;

  InStream& Input() { return in_; }
  const std::string& InputName() const { return inputName_; }

 private:
  InStream& in_;
  std::string inputName_;
  int32_t lineNo_ = 0;
  std::string line_;
  const char* scan_ = nullptr;
};

// Both are asked at every character of every item, so they are inline.

/// True for the characters that separate items: a blank or a tab.
constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

/// Steps `text` over blanks and tabs.
inline const char* SkipBlanks(const char* text) {
  // Most characters lie above the blank: one comparison lets them pass.
  while (static_cast<unsigned char>(*text) <= ' ' && IsBlank(*text)) ++text;
  return text;
}

/// True for what ends an item or a value: a blank, a tab or the line's end.
constexpr bool IsItemEnd(char c) {
  return c == ' ' || c == '\t' || c == '\0';
}

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_LINE_READER_H_
