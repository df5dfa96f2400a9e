#ifndef PINCOMP_MODEL_OLD_LAYOUT_H_
#define PINCOMP_MODEL_OLD_LAYOUT_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/decl_table.h"
#include "pincomp/codes.h"

namespace pincomp {

inline constexpr size_t OLD_DOT_HEADER_BYTES = 1916;
inline constexpr size_t VF_PATH_BLOCK_BYTES = 256;
inline constexpr size_t OLD_CODE_FIELD_BYTES = 128;

/// The header of an old-format parameter file, byte for byte as in the file,
/// and the block that holds its VF_PATH.
struct OldImage {
  std::array<uint8_t, OLD_DOT_HEADER_BYTES> header{};
  std::array<uint8_t, VF_PATH_BLOCK_BYTES> vfPath{};
};

/// The fields of the OldDotHeader, by their offsets; VF_PATH lives in the
/// block after the header.
enum class OldField : int {
  VF_PATH = -1,  // the VF_PATH block
  MAGIC = 0,
  VERSION = 4,
  BLOCK_COUNT = 6,
  COMMENT = 8,
  ENV_NAME = 264,
  LOG_NAME = 296,
  FONT_PATH = 552,
  PAGE_WIDTH = 808,
  PAGE_HEIGHT = 825,
  FORM_LENGTH = 842,
  RESOLUTION_1 = 860,
  RESOLUTION_2 = 862,
  COLUMNS = 864,
  ONE_LINE_FEED = 866,
  BLANK_WIDTH = 868,
  METHOD_1 = 870,
  METHOD_2 = 872,
  MAX_WIDTH_1 = 874,
  MAX_WIDTH_2 = 876,
  PINS_1 = 878,
  PINS_2 = 880,
  MAX_LF = 886,
  FF_METHOD = 888,
  S_OPTION = 890,
  INIT1 = 892,
  INIT2 = 1020,
  EXIT = 1148,
  GRAPH_MODE = 1276,
  GRAPH_END = 1404,
  LINE_FEED = 1532,
  POS_X = 1660,
  FORM_FEED = 1788,
};

/// The offset of `field` in the OldDotHeader (not for VF_PATH).
constexpr size_t OldFieldOffset(OldField field) {
  return static_cast<size_t>(field);
}

/// Pairs an old field with the DotHeader field of the same declaration.
struct OldFieldRow {
  const char* declaration;  // null in the row that ends the table
  OldField oldField;
  uint16_t oldSize;  // longest text with its zero byte; 128 for code; 0
  DeclKind kind;
  DotField dotField;
};

inline constexpr int OLD_FIELD_MAP_ROWS = 30;
extern const OldFieldRow OldFieldMap[OLD_FIELD_MAP_ROWS + 1];

/// The parameter to which the position references of an old code field
/// refer; 0 for none.
struct ImplicitParamRow {
  OldField oldField;  // MAGIC in the row that ends the table
  uint8_t parameter;
};
extern const ImplicitParamRow ImplicitParamTable[9];

/// The OldFieldMap row of the DotHeader field `field`, or null.
const OldFieldRow* OldFieldOf(DotField field);

/// The parameter number (1 to 16, as the expression operands number them)
/// to which the position references of the code in the old field of `row`
/// refer; 0 for no row or none.
int ImplicitParamOf(const OldFieldRow* row);

}  // namespace pincomp

#endif  // PINCOMP_MODEL_OLD_LAYOUT_H_
