#ifndef PINCOMP_FUZZ_OLD_FORMAT_LINES_H_
#define PINCOMP_FUZZ_OLD_FORMAT_LINES_H_

#include <string>
#include <string_view>
#include <vector>

// What a description keeps on its way through the old format (version 1).
// The old format stores a position reference by its value: the implicit
// parameter, a factor, an offset and the output (L, H, LH, HL or Dn). Of the
// offset it keeps the low 8 bits after L and the low 16 after LH and HL,
// which give the same output bytes; after H and Dn it keeps the offset
// itself (a conversion that would change it is refused). A reference that
// comes back is written in one way: without a factor of 1, an offset of 0 or
// a shift of 0, with decimal constants and the offset in the old operand's
// signed range. So `BYTE (one_lf+255)` comes back as `BYTE (one_lf-1)` and
// `WORD_LH (pixels-0)` as `WORD_LH pixels`: the same reference.
//
// These functions work on the text that command d writes and know nothing
// of the program beyond that text.

namespace pincomp::fuzz {

/// The lines of the decompiled description `text` without their line ends
/// (LF or CR LF), each declaration with its continuation lines joined by an
/// LF: a line that ends in " \" goes on in the next one only when that
/// begins with two blanks, since a text value may end in " \" itself.
std::vector<std::string> DeclarationLines(std::string_view text);

/// The declaration line `line` (as `DeclarationLines` gives it) written the
/// way the old format gives it back: on one line, without its continuations
/// (the " \", the LF and the two blanks between two items), and each output
/// that the old format holds as a position reference written as it comes
/// back from there. Two lines that hold the same values in the old format
/// give the same text; everything else stays as it stands.
std::string OldFormatLine(std::string_view line);

}  // namespace pincomp::fuzz

#endif  // PINCOMP_FUZZ_OLD_FORMAT_LINES_H_
