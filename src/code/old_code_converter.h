#ifndef PINCOMP_CODE_OLD_CODE_CONVERTER_H_
#define PINCOMP_CODE_OLD_CODE_CONVERTER_H_

#include <cstdint>
#include <span>

#include "model/old_layout.h"
#include "model/pool.h"

namespace pincomp {

/// Converts the old-format code sequence at `CodePtr` into the current
/// format and appends it to the pool; `ref` gets its offset and length.
/// Position references refer to the implicit parameter of the old code field
/// that `CodePtr` stands in (none elsewhere). The source may lie in the pool
/// itself. Leaves `CodePtr` on the source's END. A byte that is no opcode, or
/// a sequence that runs out before its END: "Invalid DOT file (case 6)",
/// status 205; a position reference where the field has no implicit
/// parameter: "Internal error 7".
void OldCodeToNew(PoolRef* ref);

/// Converts the current-format code sequence at `CodePtr` into the old
/// format in `field`, with the implicit parameter of that old code field
/// (none for any other buffer). Leaves `CodePtr` on the source's END. What
/// the old format cannot express: "Code sequence cannot be converted to old
/// format", status 205; 128 bytes or more: "Code sequence too long for
/// converting to old format", status 3; a byte that is no opcode, an
/// operator or output at the start of an item, or a sequence that runs out
/// before its END: "Invalid DOT file (case 7)", status 205.
void NewCodeToOld(std::span<uint8_t, OLD_CODE_FIELD_BYTES> field);

}  // namespace pincomp

#endif  // PINCOMP_CODE_OLD_CODE_CONVERTER_H_
