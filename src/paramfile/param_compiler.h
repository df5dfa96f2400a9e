#ifndef PINCOMP_PARAMFILE_PARAM_COMPILER_H_
#define PINCOMP_PARAMFILE_PARAM_COMPILER_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/dot_header.h"
#include "model/name_table.h"
#include "model/pool.h"

namespace pincomp {

/// A dimension text holds at most this many characters.
inline constexpr size_t MAX_DIMENSION_LENGTH = 16;

/// Compiles the description on `InFile` into the DotHeader image and the
/// pool, checks it against its TYPE and ends the run on any error.
void CompileParameterFile();

/// Reads the next declaration line: false at the end of the input; else
/// `name` gets the upper-cased text before the first '=' and `ScanPtr` the
/// start of the values (for a line without '=': empty name, null `ScanPtr`).
bool SplitDeclaration(std::string* name);

/// True when `ScanPtr` stands at the end of the line.
bool AtLineEnd();

/// Appends the rest of the line to the pool as a text and points `ref` at
/// it; an empty value is refused when `required`.
void ReadStringValue(PoolRef* ref, bool required);

/// As `ReadStringValue`, and a text that is not empty must be a dimension.
void ReadDimenValue(PoolRef* ref, bool required);

/// Returns if `text` is a number directly followed by a unit (px, mm, cm,
/// in, pt, pc, bp, dd, cc, sp); otherwise ends the run.
void CheckDimension(const char* text);

/// A number read from a declaration line.
struct NumberValue {
  // The number's true value; a magnitude beyond 32 bits is held as some
  // value beyond 32 bits, which no range of the description language holds.
  int64_t value;
  bool fromLine;  // false: the line had ended and `value` is the default
};

/// Reads a signed decimal number at `ScanPtr` and the blanks after it; at
/// the end of the line, `defaultValue` unless a number is `required`.
NumberValue ReadNumberValue(int32_t defaultValue, bool required);

/// Reads one keyword of `table` at `ScanPtr` (any case) and the blanks
/// after it, and stores its value in the 16-bit DotHeader field `target`.
void ReadKeywordValue(DotField target, NameTable table);

}  // namespace pincomp

#endif  // PINCOMP_PARAMFILE_PARAM_COMPILER_H_
