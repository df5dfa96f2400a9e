#include "code/vocabulary.h"

#include "code/instruction_set.h"

namespace pincomp {

// clang-format off
const NameTableRow ControlCharNames[35] = {
    {"NUL",   0},
    {"SOH",   1},
    {"STX",   2},
    {"ETX",   3},
    {"EOT",   4},
    {"ENQ",   5},
    {"ACK",   6},
    {"BEL",   7},
    {"BS",    8},
    {"TAB",   9},
    {"HT",    9},
    {"LF",   10},
    {"VT",   11},
    {"FF",   12},
    {"CR",   13},
    {"SO",   14},
    {"SI",   15},
    {"DLE",  16},
    {"DC1",  17},
    {"DC2",  18},
    {"DC3",  19},
    {"DC4",  20},
    {"NAK",  21},
    {"SYN",  22},
    {"ETB",  23},
    {"CAN",  24},
    {"EM",   25},
    {"SUB",  26},
    {"ESC",  27},
    {"FS",   28},
    {"GS",   29},
    {"RS",   30},
    {"US",   31},
    {"DEL", 127},
    {nullptr, 0},
};

const NameTableRow OutputKeywords[6] = {
    {"BYTE",    OUT_BYTE},
    {"WORD_LH", OUT_WORD_LH},
    {"WORD_HL", OUT_WORD_HL},
    {"LONG_LH", OUT_LONG_LH},
    {"LONG_HL", OUT_LONG_HL},
    {nullptr,   0},
};

const NameTableRow OperandNames[17] = {
    {"RES_X",      1},
    {"RES_Y",      2},
    {"WIDTH",      3},
    {"HEIGHT",     4},
    {"ONE_LF",     5},
    {"BLANK",      6},
    {"MAX_LF",     7},
    {"PIXELS",     8},
    {"LINE_FEED",  9},
    {"FORM_FEED", 12},
    {"POS_X",     10},
    {"CHECKSUM",  11},
    {"VALUE",     13},
    {"FILE_SIZE", 14},
    {"VMU",       15},
    {"POS_Y",     16},
    {nullptr,      0},
};
// clang-format on

}  // namespace pincomp
