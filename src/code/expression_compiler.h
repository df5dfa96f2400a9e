#ifndef PINCOMP_CODE_EXPRESSION_COMPILER_H_
#define PINCOMP_CODE_EXPRESSION_COMPILER_H_

#include "code/code_emitter.h"
#include "driver/line_reader.h"

namespace pincomp {

/// Parenthesised groups and unary operators nest at most this deep.
inline constexpr int MAX_EXPRESSION_DEPTH = 1000;

/// Compiles one operand at the read position of `in` through `out` and
/// leaves the read position directly after it.
void CompileExpression(LineReader& in, CodeEmitter& out);

}  // namespace pincomp

#endif  // PINCOMP_CODE_EXPRESSION_COMPILER_H_
