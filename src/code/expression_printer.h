#ifndef PINCOMP_CODE_EXPRESSION_PRINTER_H_
#define PINCOMP_CODE_EXPRESSION_PRINTER_H_

#include <string>

namespace pincomp {

/// Turns the expression run at `CodePtr` (which begins with a push) back
/// into the infix text that compiles to it, with its output keyword when the
/// run ends in an output instruction: WORD_LH (pos_x+3), or (file_size+2)
/// for a run that ends at END. Leaves `CodePtr` just past the output
/// instruction, or on the END byte. A damaged run ends the program with
/// "Invalid DOT file (case 3)" (a parameter without a name) or "(case 4)"
/// (a byte that cannot stand in a run, an operator without its operands, or
/// a run that passes the end of its sequence), status 205.
std::string ExprText();

}  // namespace pincomp

#endif  // PINCOMP_CODE_EXPRESSION_PRINTER_H_
