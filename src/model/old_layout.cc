#include "model/old_layout.h"

namespace pincomp {

uint8_t OldDotHeader[OLD_DOT_HEADER_SIZE];
uint8_t VfPathBlock[VF_PATH_BLOCK_SIZE];

int ImplicitParam = 0;

// Walked in this order by the header conversions; FORM_FEED comes before
// POS_X although its old field lies after it. A declaration with several
// values has one row per value that the old layout keeps.
// clang-format off
const OldFieldRow OldFieldMap[OLD_FIELD_MAP_ROWS + 1] = {
    // declaration   old offset           old size  kind     DotHeader offset
    {"COMMENT",          8,                  256, STRING,   92},
    {"ENV_NAME",       264,                   32, STRING,   96},
    {"LOG_NAME",       296,                  256, STRING,  100},
    {"FONT_PATH",      552,                  256, STRING,  104},
    {"VF_PATH",        VF_PATH_BLOCK_FIELD,  256, STRING,  152},
    {"PAGE_WIDTH",     808,                   17, DIMEN,   108},
    {"PAGE_HEIGHT",    825,                   17, DIMEN,   112},
    {"FORM_LENGTH",    842,                   17, DIMEN,   116},
    {"RESOLUTION",     860,                    0, NUMBER,   14},
    {"RESOLUTION",     862,                    0, NUMBER,   16},
    {"COLUMNS",        864,                    0, NUMBER,   18},
    {"ONE_LINE_FEED",  866,                    0, NUMBER,   20},
    {"BLANK_WIDTH",    868,                    0, NUMBER,   22},
    {"METHOD",         870,                    0, NUMBER,   24},
    {"METHOD",         872,                    0, NUMBER,   26},
    {"MAX_WIDTH",      874,                    0, NUMBER,   28},
    {"MAX_WIDTH",      876,                    0, NUMBER,   30},
    {"PINS",           878,                    0, NUMBER,   32},
    {"PINS",           880,                    0, NUMBER,   34},
    {"MAX_LF",         886,                    0, NUMBER,   36},
    {"FF_METHOD",      888,                    0, KEYWORD,  38},
    {"S_OPTION",       890,                    0, KEYWORD,  40},
    {"INIT1",          892,                  128, CODE,    120},
    {"INIT2",         1020,                  128, CODE,    124},
    {"EXIT",          1148,                  128, CODE,    128},
    {"GRAPH_MODE",    1276,                  128, CODE,    132},
    {"GRAPH_END",     1404,                  128, CODE,    136},
    {"LINE_FEED",     1532,                  128, CODE,    140},
    {"FORM_FEED",     1788,                  128, CODE,    148},
    {"POS_X",         1660,                  128, CODE,    144},
    {nullptr,            0,                    0, STRING,    0},
};

const ImplicitParamRow ImplicitParamTable[9] = {
    // old offset  parameter
    {  892,         5},   // INIT1: ONE_LF
    { 1020,         5},   // INIT2: ONE_LF
    { 1148,         0},   // EXIT
    { 1276,         8},   // GRAPH_MODE: PIXELS
    { 1404,         0},   // GRAPH_END
    { 1532,         9},   // LINE_FEED: LINE_FEED
    { 1788,         0},   // FORM_FEED
    { 1660,        10},   // POS_X: POS_X
    {    0,         0},
};
// clang-format on

const OldFieldRow* OldFieldOf(uint16_t dotOffset) {
  for (const OldFieldRow* row = OldFieldMap; row->declaration != nullptr; ++row) {
    if (row->dotOffset == dotOffset) return row;
  }
  return nullptr;
}

void SetImplicitParam(const OldFieldRow* row) {
  ImplicitParam = 0;
  if (row == nullptr) return;
  for (const ImplicitParamRow* entry = ImplicitParamTable; entry->oldOffset != 0; ++entry) {
    if (entry->oldOffset == row->oldOffset) {
      ImplicitParam = entry->parameter;
      return;
    }
  }
}

}  // namespace pincomp
