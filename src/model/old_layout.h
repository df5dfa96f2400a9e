#ifndef PINCOMP_MODEL_OLD_LAYOUT_H_
#define PINCOMP_MODEL_OLD_LAYOUT_H_

#include <cstddef>
#include <cstdint>

#include "model/decl_table.h"

namespace pincomp {

inline constexpr size_t OLD_DOT_HEADER_SIZE = 1916;
inline constexpr size_t VF_PATH_BLOCK_SIZE = 256;
inline constexpr size_t OLD_CODE_FIELD_SIZE = 128;
inline constexpr uint16_t OLD_DOT_VERSION = 1;

/// The header of an old-format parameter file, byte for byte as in the file,
/// and the block that holds its VF_PATH.
extern uint8_t OldDotHeader[OLD_DOT_HEADER_SIZE];
extern uint8_t VfPathBlock[VF_PATH_BLOCK_SIZE];

/// `OldFieldRow::oldOffset` of the field that lives in the VF_PATH block.
inline constexpr int VF_PATH_BLOCK_FIELD = -1;

/// Pairs an old field with the DotHeader field of the same declaration.
struct OldFieldRow {
  const char* declaration;  // null in the row that ends the table
  int oldOffset;            // in OldDotHeader, or VF_PATH_BLOCK_FIELD
  uint16_t oldSize;         // longest text with its zero byte; 128 for code; 0
  DeclKind kind;
  uint16_t dotOffset;
};

inline constexpr int OLD_FIELD_MAP_ROWS = 30;
extern const OldFieldRow OldFieldMap[OLD_FIELD_MAP_ROWS + 1];

/// The parameter to which the position references of an old code field
/// refer; 0 for none.
struct ImplicitParamRow {
  int oldOffset;  // 0 in the row that ends the table
  uint8_t parameter;
};
extern const ImplicitParamRow ImplicitParamTable[9];

/// The parameter number (1 to 16) that the position references of the code
/// sequence being compiled or converted refer to; 0 for none.
extern int ImplicitParam;

/// The OldFieldMap row of the DotHeader field at `dotOffset`, or null.
const OldFieldRow* OldFieldOf(uint16_t dotOffset);

/// Sets `ImplicitParam` for the old field of `row` (0 for no row or none).
void SetImplicitParam(const OldFieldRow* row);

}  // namespace pincomp

#endif  // PINCOMP_MODEL_OLD_LAYOUT_H_
