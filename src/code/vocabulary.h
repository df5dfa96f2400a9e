#ifndef PINCOMP_CODE_VOCABULARY_H_
#define PINCOMP_CODE_VOCABULARY_H_

#include "model/name_table.h"

namespace pincomp {

/// Control-character names and their bytes; TAB stands before HT, so that
/// byte 9 prints as TAB.
extern const NameTableRow ControlCharNames[35];

/// The output words of code sequences; their values are the output opcodes.
extern const NameTableRow OutputKeywords[6];

/// The driver parameters that expressions read; values are the numbers that
/// follow PUSH_PARAM.
extern const NameTableRow OperandNames[17];

}  // namespace pincomp

#endif  // PINCOMP_CODE_VOCABULARY_H_
