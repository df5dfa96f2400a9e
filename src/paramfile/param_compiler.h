#ifndef PINCOMP_PARAMFILE_PARAM_COMPILER_H_
#define PINCOMP_PARAMFILE_PARAM_COMPILER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "code/code_emitter.h"
#include "driver/case_map.h"
#include "driver/line_reader.h"
#include "model/decl_table.h"
#include "model/dot_header.h"
#include "model/name_table.h"
#include "model/param_image.h"
#include "model/pool.h"

namespace pincomp {

/// The units that end a dimension, each of two lower-case letters.
inline constexpr const char* DIMENSION_UNITS[] = {"px", "mm", "cm", "in", "pt",
                                                  "pc", "bp", "dd", "cc", "sp"};

/// A dimension text holds at most this many characters.
inline constexpr size_t MAX_DIMENSION_LENGTH = 16;

/// A number read from a declaration line.
struct NumberValue {
  // The number's true value; a magnitude beyond 32 bits is held as some
  // value beyond 32 bits, which no range of the description language holds.
  int64_t value;
  bool fromLine;  // false: the line had ended and `value` is the default
  // Where the number stands in the line: [begin, end); null when the line
  // had ended.
  const char* begin = nullptr;
  const char* end = nullptr;
};

/// Compiles the description that `in` reads into `image` (the current
/// layout), checks it against its TYPE and ends the command on any error;
/// the declarations that the TYPE requires but lacks or forbids but has are
/// the error's notes ("Missing declaration: %s", "Forbidden declaration: %s").
/// ENV_NAME is upper-cased through `caseMap`.
void CompileParameterFile(LineReader& in, ParamImage& image, NationalCaseMap& caseMap);

/// As above, with the case map of the C locale (ASCII letters only).
void CompileParameterFile(LineReader& in, ParamImage& image);

/// The compiler of one description: its lines, the image it fills and the
/// declarations it has read so far. The steps of a compile are open to its
/// tests.
class ParamCompiler {
 public:
  ParamCompiler(LineReader& in, ParamImage& image) : in_(in), image_(image), code_(image.pool) {}

  /// Compiles the whole description, as `CompileParameterFile` does.
  void Compile(NationalCaseMap& caseMap);

  /// Reads the next declaration line: false at the end of the input; else
  /// `name` gets the upper-cased text before the first '=' and the read
  /// position the start of the values (for a line without '=': empty name,
  /// null read position).
  bool SplitDeclaration(std::string* name);

  /// True when the read position stands at the end of the line.
  bool AtLineEnd() const { return in_.Scan() == nullptr || *in_.Scan() == '\0'; }

  /// Appends the rest of the line to the pool as a text and points `ref` at
  /// it; an empty value is refused when `required`.
  void ReadStringValue(PoolRef* ref, bool required);

  /// As `ReadStringValue`, and a text that is not empty must be a dimension.
  void ReadDimenValue(PoolRef* ref, bool required);

  /// Returns if `text` is a number directly followed by a unit (px, mm, cm,
  /// in, pt, pc, bp, dd, cc, sp); otherwise ends the command, naming
  /// `text` where it stands in the current line (or the whole line).
  void CheckDimension(const char* text) const;

  /// Reads a signed decimal number at the read position and the blanks
  /// after it; at the end of the line, `defaultValue` unless a number is
  /// `required`.
  NumberValue ReadNumberValue(int32_t defaultValue, bool required);

  /// Reads one keyword of `table` at the read position (any case) and the
  /// blanks after it, and stores its value in the 16-bit header field
  /// `target`.
  void ReadKeywordValue(DotField target, NameTable table);

 private:
  void CompileDeclaration(const std::string& name);
  void ReadValue(const DeclEntry& row);
  void FillAbsent(const DeclEntry& row);
  void CheckRequirements();
  void CheckCrossRules() const;
  [[noreturn]] void FailAt(ErrorCode code, const char* declaration, long first = 0,
                           long second = 0) const;
  void RecordSite(const DeclEntry& row);
  uint16_t AppendText(const char* text, size_t length);

  // Where a declaration stands in the description: its line (0 while it is
  // absent), its name's bytes in that line and its value's.
  struct Site {
    int32_t line = 0;
    size_t nameBegin = 0;
    size_t nameEnd = 0;
    size_t valueBegin = 0;
    size_t valueEnd = 0;
  };

  LineReader& in_;
  ParamImage& image_;
  CodeEmitter code_;
  // The rows of the declaration table whose value has been read.
  std::array<bool, DECL_TABLE_ROWS> seen_{};
  // Where each declaration's first row stands.
  std::array<Site, DECL_TABLE_ROWS> sites_{};
  // The name of the declaration line being compiled, in its line.
  const char* nameBegin_ = nullptr;
  const char* nameEnd_ = nullptr;
};

}  // namespace pincomp

#endif  // PINCOMP_PARAMFILE_PARAM_COMPILER_H_
