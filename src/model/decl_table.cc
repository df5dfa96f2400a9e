/*
 * Defines, in one constant table, the declarations a parameter description can hold: for each
 * value its name, target field, kind, default, and whether each of the three file types requires,
 * permits or forbids it. A declaration with several values takes a named head row and empty-named
 * rows right after it, so row order carries meaning, and a null name closes the table. The lookups
 * scan from the top, while FieldName walks back to a head row. Ranges, choices and keywords stand
 * in smaller arrays of their own.
 */
#include "model/decl_table.h"

#include <cstring>

namespace pincomp {
namespace {

// One letter per file type, in the order DOT, BITMAP, DOT_HORZ: FORM_LENGTH with {O, F, O} may be
// given for DOT and DOT_HORZ but not for BITMAP.
constexpr Requirement R = Requirement::REQUIRED;
constexpr Requirement O = Requirement::OPTIONAL;
constexpr Requirement F = Requirement::FORBIDDEN;
// A flag on the value, independent of the requirement letters: BLANK_WIDTH has it although DOT
// requires the declaration, and VMU lacks it although DOT leaves the declaration optional.
constexpr uint8_t OPT = OPTIONAL_VALUE;

// clang-format off
constexpr NameTableRow FF_METHODS[]        = {{"LF", 1}, {"FF", 2}, {nullptr, 0}};
// The keyword tables differ in length and are listed in KeywordLists without a size, so each needs
// its closing nullptr entry.
constexpr NameTableRow S_OPTIONS[]         = {{"OFF", 0}, {"SLOW", 1}, {"DOUBLE_STRIKE", 2},
                                              {nullptr, 0}};
constexpr NameTableRow COMPRESSIONS[]      = {{"NO", 0}, {"MSP", 1}, {"PCX", 2}, {nullptr, 0}};
constexpr NameTableRow TYPES[]             = {{"DOT", 0}, {"BITMAP", 1}, {"DOT_HORZ", 2},
                                              {nullptr, 0}};
constexpr NameTableRow CHECKSUM_OUTPUTS[]  = {{"BYTE", 0}, {"WORD_LH", 1}, {"WORD_HL", 2},
                                              {"LONG_LH", 3}, {"LONG_HL", 4}, {nullptr, 0}};
// The number counts, not the place in the list: the default 0 of FIRST_BYTE means BOTTOM here and
// RIGHT in the next table, though both stand second.
constexpr NameTableRow VERTICAL_ORDERS[]   = {{"TOP", 1}, {"BOTTOM", 0}, {nullptr, 0}};
constexpr NameTableRow HORIZONTAL_ORDERS[] = {{"LEFT", 1}, {"RIGHT", 0}, {nullptr, 0}};

// A count, then the values.
constexpr int16_t ALIGN_WIDTHS[] = {3, 1, 2, 4};
// clang-format on

}  // namespace

using enum DeclKind;
using enum DotField;

// Continuation rows (empty name) carry the next value of the line of the
// named row above them.
// clang-format off
const DeclEntry DeclTable[DECL_TABLE_ROWS + 1] = {
    // name                target               kind     flags aux                 default DOT, BITMAP, DOT_HORZ
    {"COMMENT",            COMMENT,             STRING,  OPT, 0,                   0, {O, O, O}},
    {"TYPE",               TYPE,                KEYWORD, 0,   KEYWORDS_TYPE,       0, {O, R, R}},
    {"ENV_NAME",           ENV_NAME,            STRING,  0,   0,                   0, {R, R, R}},
    {"LOG_NAME",           LOG_NAME,            STRING,  0,   0,                   0, {R, R, R}},
    {"FONT_PATH",          FONT_PATH,           STRING,  0,   0,                   0, {R, R, R}},
    {"VF_PATH",            VF_PATH,             STRING,  OPT, 0,                   0, {O, O, O}},
    {"PAGE_WIDTH",         PAGE_WIDTH,          DIMEN,   0,   0,                   0, {R, R, R}},
    {"PAGE_HEIGHT",        PAGE_HEIGHT,         DIMEN,   0,   0,                   0, {R, R, R}},
    {"FORM_LENGTH",        FORM_LENGTH,         DIMEN,   OPT, 0,                   0, {O, F, O}},
    {"RESOLUTION",         RESOLUTION_1,        NUMBER,  0,   RANGE_1_32767,       0, {R, R, R}},
    {"",                   RESOLUTION_2,        NUMBER,  0,   RANGE_1_32767,       0, {R, R, R}},
    {"COLUMNS",            COLUMNS,             NUMBER,  0,   RANGE_1_32767,       0, {R, F, R}},
    {"ONE_LINE_FEED",      ONE_LINE_FEED,       NUMBER,  OPT, RANGE_1_32767,       0, {R, F, R}},
    {"BLANK_WIDTH",        BLANK_WIDTH,         NUMBER,  OPT, RANGE_1_255,         0, {R, F, F}},
    {"METHOD",             METHOD_1,            NUMBER,  0,   RANGE_1_8,           0, {R, F, F}},
    {"",                   METHOD_2,            NUMBER,  0,   RANGE_1_6,           0, {R, F, F}},
    {"MAX_WIDTH",          MAX_WIDTH_1,         NUMBER,  OPT, RANGE_1_32767,       0, {R, F, R}},
    {"",                   MAX_WIDTH_2,         NUMBER,  OPT, RANGE_1_32767,       0, {R, F, R}},
    {"PINS",               PINS_1,              NUMBER,  0,   RANGE_0_7,           0, {R, F, F}},
    {"",                   PINS_2,              NUMBER,  0,   RANGE_0_7,           0, {R, F, F}},
    {"MAX_LF",             MAX_LF,              NUMBER,  0,   RANGE_1_32767,       0, {R, F, R}},
    {"VMU",                VMU,                 NUMBER,  0,   RANGE_0_6,           0, {O, F, O}},
    {"FF_METHOD",          FF_METHOD,           KEYWORD, 0,   KEYWORDS_FF_METHOD,  2, {R, F, R}},
    {"S_OPTION",           S_OPTION,            KEYWORD, 0,   KEYWORDS_S_OPTION,   0, {R, F, R}},
    {"INIT1",              INIT1,               CODE,    0,   0,                   0, {R, F, R}},
    {"INIT2",              INIT2,               CODE,    0,   0,                   0, {R, F, R}},
    {"EXIT",               EXIT,                CODE,    0,   0,                   0, {R, F, R}},
    {"GRAPH_MODE",         GRAPH_MODE,          CODE,    0,   0,                   0, {R, F, O}},
    {"GRAPH_END",          GRAPH_END,           CODE,    0,   0,                   0, {R, F, O}},
    {"LINE_FEED",          LINE_FEED,           CODE,    0,   0,                   0, {R, F, R}},
    {"FORM_FEED",          FORM_FEED,           CODE,    0,   0,                   0, {R, F, R}},
    {"POS_X",              POS_X,               CODE,    0,   0,                   0, {R, F, R}},
    {"POS_Y",              POS_Y,               CODE,    0,   0,                   0, {O, F, O}},
    {"DOUBLE_SIDED_LONG",  DOUBLE_SIDED_LONG,   CODE,    0,   0,                   0, {O, F, O}},
    {"DOUBLE_SIDED_SHORT", DOUBLE_SIDED_SHORT,  CODE,    0,   0,                   0, {O, F, O}},
    {"ALIGN_WIDTH",        ALIGN_WIDTH,         CHOICE,  0,   CHOICE_ALIGN_WIDTH,  0, {F, R, F}},
    {"BITS",               BITS_1,              NUMBER,  0,   RANGE_0_7,           0, {F, R, R}},
    {"",                   BITS_2,              NUMBER,  0,   RANGE_0_7,           0, {F, R, R}},
    {"FIRST_BYTE",         FIRST_BYTE_1,        KEYWORD, 0,   KEYWORDS_VERTICAL,   0, {F, R, R}},
    {"",                   FIRST_BYTE_2,        KEYWORD, 0,   KEYWORDS_HORIZONTAL, 0, {F, R, R}},
    {"COMPRESS",           COMPRESS,            KEYWORD, 0,   KEYWORDS_COMPRESS,   0, {F, R, F}},
    {"EXTENSION",          EXTENSION,           STRING,  OPT, 0,                   0, {F, R, F}},
    {"HEADER",             HEADER,              CODE,    0,   0,                   0, {F, R, F}},
    {"TRAILER",            TRAILER,             CODE,    0,   0,                   0, {F, R, F}},
    {"ROW_BEGIN",          ROW_BEGIN,           CODE,    0,   0,                   0, {F, R, R}},
    {"ROW_END",            ROW_END,             CODE,    0,   0,                   0, {F, R, R}},
    {"CHECKSUM",           CHECKSUM_1,          NUMBER,  0,   RANGE_INT32,         0, {F, R, F}},
    {"",                   CHECKSUM_2,          NUMBER,  0,   RANGE_INT32,         0, {F, R, F}},
    {"",                   CHECKSUM_3,          KEYWORD, 0,   KEYWORDS_CHECKSUM,   0, {F, R, F}},
    {"",                   CHECKSUM_4,          LONG,    0,   RANGE_INT32,         0, {F, R, F}},
    {"",                   CHECKSUM_5,          EXPR,    0,   0,                   0, {F, R, F}},
    {nullptr,              MAGIC,               STRING,  0,   0,                   0, {R, R, R}},
};

// The entries carry no key, so inserting or moving one changes the limits that an index yields.
// The first range starts at -2147483647, one above the smallest int32_t.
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

// A bare pointer carries no length, so the first element of the list gives it: 3, followed by the
// widths 1, 2 and 4.
const int16_t* const ChoiceLists[1] = {
    ALIGN_WIDTHS,
};

// Position is the only key here too: entry 0 is the FF_METHODS list and entry 3 the TYPES list.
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

const DeclEntry* FindDeclaration(const char* name) {
  // A continuation row's empty name never equals a real name, so only head
  // rows are found.
  if (name[0] == '\0') return nullptr;
  // The comparison is exact, so case matters; DeclarationSites calls StrUpper on the name first.
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    if (std::strcmp(row->name, name) == 0) return row;
  }
  return nullptr;
}

const DeclEntry* RowOfTarget(DotField target) {
  // Unlike FindDeclaration, this also finds continuation rows, such as the one for METHOD_2. MAGIC
  // gives nullptr, because its row is the closing one and the loop stops before looking at it.
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    if (row->target == target) return row;
  }
  return nullptr;
}

uint32_t StoredDefault(const DeclEntry& row) {
  switch (KindOf(row.kind).storage) {
    case KindStorage::WORD:
      // Cutting to 16 bits keeps the high half of the result zero: a default of -1 would become
      // 65535.
      return static_cast<uint16_t>(row.defaultValue);
    case KindStorage::LONG_WORD:
      // Widening through int32_t keeps the sign, so here -1 would become 4294967295.
      return static_cast<uint32_t>(int32_t{row.defaultValue});
    case KindStorage::POOL_REF:
      break;
  }
  return 0;
}

std::string FieldName(const DeclEntry* row) {
  // The row must lie in DeclTable and not be its closing row, whose null name the loop below would
  // read. The walk back ends at the latest on the table's first row, which has a name.
  const DeclEntry* head = row;
  while (head->name[0] == '\0') --head;
  // A head row has several values when a continuation row follows it. The closing row guarantees
  // that row[1] exists, and its null name is tested before a first character is read.
  const bool several = row != head || (row[1].name != nullptr && row[1].name[0] == '\0');
  if (!several) return head->name;
  // Values count from 1: METHOD_1 gives METHOD[1] and CHECKSUM_5 gives CHECKSUM[5], while VMU,
  // with a single value, has already returned as plain VMU.
  return std::string(head->name) + "[" + std::to_string(row - head + 1) + "]";
}

}  // namespace pincomp
