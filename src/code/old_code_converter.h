#ifndef PINCOMP_CODE_OLD_CODE_CONVERTER_H_
#define PINCOMP_CODE_OLD_CODE_CONVERTER_H_

#include <cstdint>
#include <span>

#include "code/code_cursor.h"
#include "code/code_emitter.h"
#include "model/old_layout.h"
#include "model/pool.h"

namespace pincomp {

/// Converts the old-format code sequence at `source` into the current
/// format through `out`; `ref` gets its offset and length. Its position
/// references refer to the parameter `implicitParam` (the implicit
/// parameter of its old code field; 0 for none). The source may lie in the
/// pool that `out` appends to. A byte that is no opcode, or a sequence that
/// runs out before its END: "Invalid DOT file (case 6)", status 205; a
/// position reference where there is no implicit parameter: "Internal
/// error 7".
void OldCodeToNew(CodeCursor source, int implicitParam, CodeEmitter& out, PoolRef* ref);

/// Converts the current-format code sequence that begins `source` into the
/// old format in `field`, whose position references refer to the parameter
/// `implicitParam` (that of the old code field; 0 for none). What
/// the old format cannot express: "Code sequence cannot be converted to old
/// format", status 205; 128 bytes or more: "Code sequence too long for
/// converting to old format", status 3; a byte that is no opcode, an
/// operator or output at the start of an item, or a sequence that runs out
/// before its END: "Invalid DOT file (case 7)", status 205.
void NewCodeToOld(std::span<const uint8_t> source, int implicitParam,
                  std::span<uint8_t, OLD_CODE_FIELD_BYTES> field);

}  // namespace pincomp

#endif  // PINCOMP_CODE_OLD_CODE_CONVERTER_H_
