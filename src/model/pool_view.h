#ifndef PINCOMP_MODEL_POOL_VIEW_H_
#define PINCOMP_MODEL_POOL_VIEW_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "model/old_layout.h"
#include "model/pool.h"

namespace pincomp {

// The one way in which readers of a parameter file reach into the pool and
// the old fields: nothing outside them is ever read, and a damaged file gets
// "Invalid DOT file (case 2)" (status 205). A view of the pool is valid until
// the next append to it, which may move its storage: a reader that appends
// while it reads holds an offset and takes a new view after each append.

/// The bytes of `ref`'s entry in `pool`; empty for a field without a value.
std::span<const uint8_t> PoolEntry(const Pool& pool, PoolRef ref);

/// The text of a text field, up to its zero byte; empty for a field
/// without a value.
std::string_view PoolText(const Pool& pool, PoolRef ref);

/// The bytes of the old field of `row` in `image`: for code all 128 of
/// them, for a number its 2 (or, for a LONG, 4) bytes.
std::span<const uint8_t> OldFieldBytes(const OldImage& image, const OldFieldRow& row);

/// The bytes of an old field as `OldFieldBytes` gives them, for the
/// conversion that fills the old image.
std::span<uint8_t> OldFieldToFill(OldImage& image, const OldFieldRow& row);

/// The text of an old text field: up to its first zero byte, or the whole
/// field when it holds none.
std::string_view OldText(const OldImage& image, const OldFieldRow& row);

}  // namespace pincomp

#endif  // PINCOMP_MODEL_POOL_VIEW_H_
