#include "model/decl_table.h"

#include <cstring>

namespace pincomp {
namespace {

constexpr Requirement R = REQUIRED;
constexpr Requirement O = OPTIONAL;
constexpr Requirement F = FORBIDDEN;
constexpr uint8_t OPT = OPTIONAL_VALUE;

// clang-format off
constexpr NameTableRow FF_METHODS[]        = {{"LF", 1}, {"FF", 2}, {nullptr, 0}};
constexpr NameTableRow S_OPTIONS[]         = {{"OFF", 0}, {"SLOW", 1}, {"DOUBLE_STRIKE", 2},
                                              {nullptr, 0}};
constexpr NameTableRow COMPRESSIONS[]      = {{"NO", 0}, {"MSP", 1}, {"PCX", 2}, {nullptr, 0}};
constexpr NameTableRow TYPES[]             = {{"DOT", 0}, {"BITMAP", 1}, {"DOT_HORZ", 2},
                                              {nullptr, 0}};
constexpr NameTableRow CHECKSUM_OUTPUTS[]  = {{"BYTE", 0}, {"WORD_LH", 1}, {"WORD_HL", 2},
                                              {"LONG_LH", 3}, {"LONG_HL", 4}, {nullptr, 0}};
constexpr NameTableRow VERTICAL_ORDERS[]   = {{"TOP", 1}, {"BOTTOM", 0}, {nullptr, 0}};
constexpr NameTableRow HORIZONTAL_ORDERS[] = {{"LEFT", 1}, {"RIGHT", 0}, {nullptr, 0}};

// A count, then the values.
constexpr int16_t ALIGN_WIDTHS[] = {3, 1, 2, 4};
// clang-format on

}  // namespace

// Continuation rows (empty name) carry the next value of the line of the
// named row above them.
// clang-format off
DeclEntry DeclTable[DECL_TABLE_ROWS + 1] = {
    // name               target  kind     flags aux default  DOT, BITMAP, DOT_HORZ   seen
    {"COMMENT",               92, STRING,  OPT,   0,   0,   {O, O, O}, 0},
    {"TYPE",                  12, KEYWORD, 0,     3,   0,   {O, R, R}, 0},
    {"ENV_NAME",              96, STRING,  0,     0,   0,   {R, R, R}, 0},
    {"LOG_NAME",             100, STRING,  0,     0,   0,   {R, R, R}, 0},
    {"FONT_PATH",            104, STRING,  0,     0,   0,   {R, R, R}, 0},
    {"VF_PATH",              152, STRING,  OPT,   0,   0,   {O, O, O}, 0},
    {"PAGE_WIDTH",           108, DIMEN,   0,     0,   0,   {R, R, R}, 0},
    {"PAGE_HEIGHT",          112, DIMEN,   0,     0,   0,   {R, R, R}, 0},
    {"FORM_LENGTH",          116, DIMEN,   OPT,   0,   0,   {O, F, O}, 0},
    {"RESOLUTION",            14, NUMBER,  0,     1,   0,   {R, R, R}, 0},
    {"",                      16, NUMBER,  0,     1,   0,   {R, R, R}, 0},
    {"COLUMNS",               18, NUMBER,  0,     1,   0,   {R, F, R}, 0},
    {"ONE_LINE_FEED",         20, NUMBER,  OPT,   1,   0,   {R, F, R}, 0},
    {"BLANK_WIDTH",           22, NUMBER,  OPT,   4,   0,   {R, F, F}, 0},
    {"METHOD",                24, NUMBER,  0,     6,   0,   {R, F, F}, 0},
    {"",                      26, NUMBER,  0,     2,   0,   {R, F, F}, 0},
    {"MAX_WIDTH",             28, NUMBER,  OPT,   1,   0,   {R, F, R}, 0},
    {"",                      30, NUMBER,  OPT,   1,   0,   {R, F, R}, 0},
    {"PINS",                  32, NUMBER,  0,     5,   0,   {R, F, F}, 0},
    {"",                      34, NUMBER,  0,     5,   0,   {R, F, F}, 0},
    {"MAX_LF",                36, NUMBER,  0,     1,   0,   {R, F, R}, 0},
    {"VMU",                   60, NUMBER,  0,     7,   0,   {O, F, O}, 0},
    {"FF_METHOD",             38, KEYWORD, 0,     0,   2,   {R, F, R}, 0},
    {"S_OPTION",              40, KEYWORD, 0,     1,   0,   {R, F, R}, 0},
    {"INIT1",                120, CODE,    0,     0,   0,   {R, F, R}, 0},
    {"INIT2",                124, CODE,    0,     0,   0,   {R, F, R}, 0},
    {"EXIT",                 128, CODE,    0,     0,   0,   {R, F, R}, 0},
    {"GRAPH_MODE",           132, CODE,    0,     0,   0,   {R, F, O}, 0},
    {"GRAPH_END",            136, CODE,    0,     0,   0,   {R, F, O}, 0},
    {"LINE_FEED",            140, CODE,    0,     0,   0,   {R, F, R}, 0},
    {"FORM_FEED",            148, CODE,    0,     0,   0,   {R, F, R}, 0},
    {"POS_X",                144, CODE,    0,     0,   0,   {R, F, R}, 0},
    {"POS_Y",                188, CODE,    0,     0,   0,   {O, F, O}, 0},
    {"DOUBLE_SIDED_LONG",    180, CODE,    0,     0,   0,   {O, F, O}, 0},
    {"DOUBLE_SIDED_SHORT",   184, CODE,    0,     0,   0,   {O, F, O}, 0},
    {"ALIGN_WIDTH",           58, CHOICE,  0,     0,   0,   {F, R, F}, 0},
    {"BITS",                  44, NUMBER,  0,     5,   0,   {F, R, R}, 0},
    {"",                      46, NUMBER,  0,     5,   0,   {F, R, R}, 0},
    {"FIRST_BYTE",            48, KEYWORD, 0,     5,   0,   {F, R, R}, 0},
    {"",                      50, KEYWORD, 0,     6,   0,   {F, R, R}, 0},
    {"COMPRESS",              42, KEYWORD, 0,     2,   0,   {F, R, F}, 0},
    {"EXTENSION",            160, STRING,  OPT,   0,   0,   {F, R, F}, 0},
    {"HEADER",               164, CODE,    0,     0,   0,   {F, R, F}, 0},
    {"TRAILER",              168, CODE,    0,     0,   0,   {F, R, F}, 0},
    {"ROW_BEGIN",            172, CODE,    0,     0,   0,   {F, R, R}, 0},
    {"ROW_END",              176, CODE,    0,     0,   0,   {F, R, R}, 0},
    {"CHECKSUM",              52, NUMBER,  0,     0,   0,   {F, R, F}, 0},
    {"",                      54, NUMBER,  0,     0,   0,   {F, R, F}, 0},
    {"",                      56, KEYWORD, 0,     4,   0,   {F, R, F}, 0},
    {"",                      76, LONG,    0,     0,   0,   {F, R, F}, 0},
    {"",                     156, EXPR,    0,     0,   0,   {F, R, F}, 0},
    {nullptr,                  0, STRING,  0,     0,   0,   {R, R, R}, 0},
};

const NumberRange NumberRanges[8] = {
    // minimum       maximum
    {-2147483647, 2147483647},
    {          1,      32767},
    {          1,          6},
    {          0,          4},
    {          1,        255},
    {          0,          7},
    {          1,          8},
    {          0,          6},
};

const int16_t* const ChoiceLists[1] = {
    ALIGN_WIDTHS,
};

const NameTable KeywordLists[7] = {
    FF_METHODS,
    S_OPTIONS,
    COMPRESSIONS,
    TYPES,
    CHECKSUM_OUTPUTS,
    VERTICAL_ORDERS,
    HORIZONTAL_ORDERS,
};
// clang-format on

DeclEntry* FindDeclaration(const char* name) {
  // A continuation row's empty name never equals a real name, so only head
  // rows are found.
  if (name[0] == '\0') return nullptr;
  for (DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    if (std::strcmp(row->name, name) == 0) return row;
  }
  return nullptr;
}

}  // namespace pincomp
