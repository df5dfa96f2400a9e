#ifndef PINCOMP_CODE_EXPRESSION_COMPILER_H_
#define PINCOMP_CODE_EXPRESSION_COMPILER_H_

#include <cstddef>

namespace pincomp {

/// Parenthesised groups and unary operators nest at most this deep.
inline constexpr int MAX_EXPRESSION_DEPTH = 1000;

/// An operand name is read up to this many characters.
inline constexpr size_t MAX_OPERAND_NAME_LENGTH = 19;

/// Compiles one operand at `ScanPtr` into the current code sequence and
/// leaves `ScanPtr` directly after it.
void CompileExpression();

}  // namespace pincomp

#endif  // PINCOMP_CODE_EXPRESSION_COMPILER_H_
