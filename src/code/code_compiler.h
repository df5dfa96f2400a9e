#ifndef PINCOMP_CODE_CODE_COMPILER_H_
#define PINCOMP_CODE_CODE_COMPILER_H_

#include <cstddef>
#include <cstdint>

#include "model/pool.h"

namespace pincomp {

/// Words of a code sequence are cut to this many characters.
inline constexpr size_t MAX_WORD_LENGTH = 99;

/// Compiles the items from `ScanPtr` to the end of the line (and of its
/// continuation lines) into the pool, ends them with END and fills `ref`
/// (none for a byte list). Leaves `ScanPtr` at the end of the last line.
void CompileCodeSequence(PoolRef* ref);

/// Copies the word at `source` (up to a blank, a tab or the end, at most
/// size - 1 characters) into `dest`, upper-cased; returns its length.
size_t CopyWord(char* dest, size_t size, const char* source);

/// True when `word` begins with `name` followed by '+', '-' or '*'.
bool MatchRefName(const char* word, const char* name);

/// Emits the push of the implicit parameter and, when `after_name` begins
/// with '*', its factor; returns where the offset's sign stands.
const char* EmitImplicitPush(const char* after_name);

/// Emits the offset of a position reference, whose sign is at `sign` and
/// whose digits (0 to `largest`) fill the rest of the word.
void EmitOffset(const char* sign, uint32_t largest);

}  // namespace pincomp

#endif  // PINCOMP_CODE_CODE_COMPILER_H_
