#ifndef PINCOMP_CODE_CODE_PRINTER_H_
#define PINCOMP_CODE_CODE_PRINTER_H_

namespace pincomp {

/// Writes the code sequence at `CodePtr` on the current output line as the
/// items that compile back to it, separated by single blanks (the first one
/// too when the caller has set `BlankPending`), and leaves `CodePtr` on its
/// END. Lines are broken before an item that would pass the margin, unless
/// `OldFormat` is set or `mayWrap` is false (a value that the compiler reads
/// from one line). A damaged sequence ends the program with "Invalid DOT
/// file (case 1)" (a byte that cannot begin an item, or a sequence that
/// passes the end of its bytes), or the errors of `ExprText`.
void PrintCode(bool mayWrap = true);

}  // namespace pincomp

#endif  // PINCOMP_CODE_CODE_PRINTER_H_
