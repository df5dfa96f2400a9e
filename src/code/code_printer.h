#ifndef PINCOMP_CODE_CODE_PRINTER_H_
#define PINCOMP_CODE_CODE_PRINTER_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "driver/text_writer.h"

namespace pincomp {

/// Writes the code sequence that begins `code` on the current line of
/// `out` as the items that compile back to it, separated by single blanks
/// (the first one too when a blank is pending), and returns the position of
/// its END. Lines are broken before an item that would pass the margin when
/// `wrap` is set. A damaged sequence ends the command with "Invalid DOT
/// file (case 1)" (a byte that cannot begin an item, or a sequence that
/// passes the end of its bytes), or the errors of `ExprText`.
size_t PrintCode(TextWriter& out, std::span<const uint8_t> code, bool wrap);

}  // namespace pincomp

#endif  // PINCOMP_CODE_CODE_PRINTER_H_
