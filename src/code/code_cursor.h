#ifndef PINCOMP_CODE_CODE_CURSOR_H_
#define PINCOMP_CODE_CODE_CURSOR_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/pool.h"

namespace pincomp {

/// The read position in a code sequence, bounded by the sequence's bytes: a
/// pool entry or a fixed block (an old code field, a scratch buffer). In a
/// pool it holds offsets, never an address, so it stays valid while the
/// reader appends to that pool (which may move the pool's storage).
class CodeCursor {
 public:
  /// The sequence of `ref`'s entry in `pool`; "Invalid DOT file (case 2)"
  /// when the entry does not lie in the pool.
  static CodeCursor InPool(const Pool& pool, PoolRef ref);
  /// The sequence in `bytes`, which stay where they are while it is read.
  static CodeCursor InBytes(std::span<const uint8_t> bytes);

  /// The bytes from the cursor to the end of the sequence; valid until the
  /// next append to the pool.
  std::span<const uint8_t> Rest() const {
    if (size_ == 0) return {};
    const uint8_t* start = pool_ != nullptr ? pool_->Data() + begin_ : fixed_;
    return {start + position_, size_ - position_};
  }
  /// Steps over `count` bytes (at most to the end of the sequence).
  void Advance(size_t count) { position_ = std::min(size_, position_ + count); }
  /// The cursor's distance from the start of the sequence.
  size_t Offset() const { return position_; }

 private:
  const Pool* pool_ = nullptr;      // the pool; null for a fixed block
  const uint8_t* fixed_ = nullptr;  // the fixed block
  size_t begin_ = 0;                // the entry's offset in the pool
  size_t size_ = 0;
  size_t position_ = 0;
};

}  // namespace pincomp

#endif  // PINCOMP_CODE_CODE_CURSOR_H_
