#ifndef PINCOMP_CODE_CODE_COMPILER_H_
#define PINCOMP_CODE_CODE_COMPILER_H_

#include <cstddef>
#include <cstdint>

#include "code/code_emitter.h"
#include "driver/line_reader.h"
#include "model/pool.h"

namespace pincomp {

/// Words of a code sequence are cut to this many characters.
inline constexpr size_t MAX_WORD_LENGTH = 99;

/// What the compiler of one code sequence works with: the lines that hold
/// its text (with the read position), where its bytes go, and the parameter
/// (1 to 16) to which its position references refer, 0 for none.
struct CodeContext {
  LineReader& in;
  CodeEmitter& out;
  int implicitParam;
};

/// Compiles the items from the read position to the end of the line (and
/// of its continuation lines) through the emitter, ends them with END and
/// fills `ref` (none for a byte list). Leaves the read position at the end
/// of the last line.
void CompileCodeSequence(const CodeContext& code, PoolRef* ref);

/// True when a number item begins with `first` and `second` written in
/// hexadecimal: "0x" before its digits (a lower-case x only; "0X" is no
/// number). Any other number of digits is decimal, or octal after a 0.
constexpr bool IsHexPrefix(char first, char second) {
  return first == '0' && second == 'x';
}

/// True when `text`, where an item of a code sequence begins, is a lone
/// backslash at the end of its line: the items go on in the next line.
inline bool IsContinuation(const char* text) {
  return text[0] == '\\' && text[1] == '\0';
}

/// True when the items of a code sequence from `from` to the end of its
/// line end in a continuation: their last item, after the last blank or
/// tab, is a lone backslash.
bool ItemsGoOn(const char* from);

/// Copies the word at `source` (up to a blank, a tab or the end, at most
/// size - 1 characters) into `dest`, upper-cased; returns its length.
size_t CopyWord(char* dest, size_t size, const char* source);

/// True when `word` begins with `name` followed by '+', '-' or '*'.
bool MatchRefName(const char* word, const char* name);

/// Emits the push of the implicit parameter and, when `after_name` begins
/// with '*', its factor; returns where the offset's sign stands. `word` is
/// the reference's place in the line, which an error names.
const char* EmitImplicitPush(const CodeContext& code, ItemText word, const char* after_name);

/// Emits the offset of a position reference, whose sign is at `sign` and
/// whose digits (0 to `largest`) fill the rest of the word.
void EmitOffset(const CodeContext& code, ItemText word, const char* sign, uint32_t largest);

}  // namespace pincomp

#endif  // PINCOMP_CODE_CODE_COMPILER_H_
