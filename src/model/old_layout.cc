/*
 * Ties each value that the old layout keeps to its declaration, its size and kind there and its
 * field in the current header, and gives the old code fields a parameter number. OldFieldOf leads
 * from a current field to its row, and ImplicitParamOf goes on from that row to the number, with
 * the old field as the link between the two tables. Its result may be passed on unchecked, since
 * ImplicitParamOf accepts null. Both tables are constant and are scanned up to a closing row,
 * marked by a null declaration in one and by MAGIC in the other.
 */
#include "model/old_layout.h"

namespace pincomp {

using enum DeclKind;

// Walked in this order by the header conversions; FORM_FEED comes before
// POS_X although its old field lies after it. A declaration with several
// values has one row per value that the old layout keeps.
// clang-format off
const OldFieldRow OldFieldMap[OLD_FIELD_MAP_ROWS + 1] = {
    // declaration    old field                 old size  kind     DotHeader field
    {"COMMENT",       OldField::COMMENT,         256, STRING,  DotField::COMMENT},
    {"ENV_NAME",      OldField::ENV_NAME,         32, STRING,  DotField::ENV_NAME},
    {"LOG_NAME",      OldField::LOG_NAME,        256, STRING,  DotField::LOG_NAME},
    {"FONT_PATH",     OldField::FONT_PATH,       256, STRING,  DotField::FONT_PATH},
    {"VF_PATH",       OldField::VF_PATH,         256, STRING,  DotField::VF_PATH},
    {"PAGE_WIDTH",    OldField::PAGE_WIDTH,       17, DIMEN,   DotField::PAGE_WIDTH},
    {"PAGE_HEIGHT",   OldField::PAGE_HEIGHT,      17, DIMEN,   DotField::PAGE_HEIGHT},
    {"FORM_LENGTH",   OldField::FORM_LENGTH,      17, DIMEN,   DotField::FORM_LENGTH},
    {"RESOLUTION",    OldField::RESOLUTION_1,      0, NUMBER,  DotField::RESOLUTION_1},
    {"RESOLUTION",    OldField::RESOLUTION_2,      0, NUMBER,  DotField::RESOLUTION_2},
    {"COLUMNS",       OldField::COLUMNS,           0, NUMBER,  DotField::COLUMNS},
    {"ONE_LINE_FEED", OldField::ONE_LINE_FEED,     0, NUMBER,  DotField::ONE_LINE_FEED},
    {"BLANK_WIDTH",   OldField::BLANK_WIDTH,       0, NUMBER,  DotField::BLANK_WIDTH},
    {"METHOD",        OldField::METHOD_1,          0, NUMBER,  DotField::METHOD_1},
    {"METHOD",        OldField::METHOD_2,          0, NUMBER,  DotField::METHOD_2},
    {"MAX_WIDTH",     OldField::MAX_WIDTH_1,       0, NUMBER,  DotField::MAX_WIDTH_1},
    {"MAX_WIDTH",     OldField::MAX_WIDTH_2,       0, NUMBER,  DotField::MAX_WIDTH_2},
    {"PINS",          OldField::PINS_1,            0, NUMBER,  DotField::PINS_1},
    {"PINS",          OldField::PINS_2,            0, NUMBER,  DotField::PINS_2},
    {"MAX_LF",        OldField::MAX_LF,            0, NUMBER,  DotField::MAX_LF},
    {"FF_METHOD",     OldField::FF_METHOD,         0, KEYWORD, DotField::FF_METHOD},
    {"S_OPTION",      OldField::S_OPTION,          0, KEYWORD, DotField::S_OPTION},
    {"INIT1",         OldField::INIT1,           128, CODE,    DotField::INIT1},
    {"INIT2",         OldField::INIT2,           128, CODE,    DotField::INIT2},
    {"EXIT",          OldField::EXIT,            128, CODE,    DotField::EXIT},
    {"GRAPH_MODE",    OldField::GRAPH_MODE,      128, CODE,    DotField::GRAPH_MODE},
    {"GRAPH_END",     OldField::GRAPH_END,       128, CODE,    DotField::GRAPH_END},
    {"LINE_FEED",     OldField::LINE_FEED,       128, CODE,    DotField::LINE_FEED},
    {"FORM_FEED",     OldField::FORM_FEED,       128, CODE,    DotField::FORM_FEED},
    {"POS_X",         OldField::POS_X,           128, CODE,    DotField::POS_X},
    {nullptr,         OldField::MAGIC,             0, STRING,  DotField::MAGIC},
};

// The parameter numbers are those of the expression operands.
const ImplicitParamRow ImplicitParamTable[9] = {
    // old field             parameter
    {OldField::INIT1,          5},   // ONE_LF
    {OldField::INIT2,          5},   // ONE_LF
    {OldField::EXIT,           0},
    {OldField::GRAPH_MODE,     8},   // PIXELS
    {OldField::GRAPH_END,      0},
    {OldField::LINE_FEED,      9},   // LINE_FEED
    {OldField::FORM_FEED,      0},
    {OldField::POS_X,         10},   // POS_X
    {OldField::MAGIC,          0},
};
// clang-format on

const OldFieldRow* OldFieldOf(DotField field) {
  // The null declaration ends the walk before the closing row's field is compared, so asking for
  // DotField::MAGIC gives null and not that row.
  for (const OldFieldRow* row = OldFieldMap; row->declaration != nullptr; ++row) {
    // Comparing the field and not the declaration name tells the values of one declaration apart:
    // METHOD_2 finds the second METHOD row. No field stands in two rows, so the order of the rows
    // does not affect the result.
    if (row->dotField == field) return row;
  }
  // Reached for fields that have no row in the map, such as VMU or POS_Y.
  return nullptr;
}

// For DotField::LINE_FEED, OldFieldOf gives the row with OldField::LINE_FEED, and the result here
// is 9.
int ImplicitParamOf(const OldFieldRow* row) {
  if (row == nullptr) return 0;
  // MAGIC only marks the end here, so a new entry must stand before it.
  for (const ImplicitParamRow* entry = ImplicitParamTable; entry->oldField != OldField::MAGIC;
       ++entry) {
    if (entry->oldField == row->oldField) return entry->parameter;
  }
  // Also the number listed for EXIT, GRAPH_END and FORM_FEED, so a caller cannot tell a field
  // listed with 0 from one without an entry, such as COLUMNS.
  return 0;
}

}  // namespace pincomp
