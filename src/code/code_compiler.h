#ifndef PINCOMP_CODE_CODE_COMPILER_H_
#define PINCOMP_CODE_CODE_COMPILER_H_

#include <cstddef>

#include "model/dot_header.h"

namespace pincomp {

/// Words of a code sequence are cut to this many characters.
inline constexpr size_t MAX_WORD_LENGTH = 99;

/// Compiles the items from `ScanPtr` to the end of the line (and of its
/// continuation lines) into the pool, ends them with END and fills `ref`
/// (none under command b). Leaves `ScanPtr` at the end of the last line.
void CompileCodeSequence(PoolRef* ref);

/// Copies the word at `source` (up to a blank, a tab or the end, at most
/// size - 1 characters) into `dest`, upper-cased; returns its length.
size_t CopyWord(char* dest, size_t size, const char* source);

/// True when `word` begins with `name` followed by '+', '-' or '*'.
bool MatchRefName(const char* word, const char* name);

/// Emits the push of the implicit parameter and, when `after_name` begins
/// with '*', its factor; returns where the offset's sign stands.
const char* EmitImplicitPush(const char* after_name);

/// Emits the offset of an L or H reference (0 to 255), whose sign is at
/// `sign` and whose digits fill the rest of the word.
void EmitByteOffset(const char* sign);

/// Emits the offset of an LH, HL or Dn reference (0 to 65535), whose sign
/// is at `sign` and whose digits fill the rest of the word.
void EmitWordOffset(const char* sign);

}  // namespace pincomp

#endif  // PINCOMP_CODE_CODE_COMPILER_H_
