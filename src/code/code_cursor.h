#ifndef PINCOMP_CODE_CODE_CURSOR_H_
#define PINCOMP_CODE_CODE_CURSOR_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/pool.h"

namespace pincomp {

/// The read position in a code sequence, bounded by the sequence's bytes: a
/// pool entry or a fixed block (an old code field, a scratch buffer). In the
/// pool it holds offsets, never an address, so it stays valid while the
/// reader appends to the pool (which may move the pool's storage).
class CodeCursor {
 public:
  CodeCursor() = default;
  /// The sequence of `ref`'s pool entry; "Invalid DOT file (case 2)" when
  /// the entry does not lie in the pool.
  static CodeCursor InPool(PoolRef ref);
  /// The sequence in `bytes`, which stay where they are while it is read.
  static CodeCursor InBytes(std::span<const uint8_t> bytes);

  /// The bytes from the cursor to the end of the sequence; valid until the
  /// next append to the pool.
  std::span<const uint8_t> Rest() const {
    if (size_ == 0) return {};
    const uint8_t* start = fixed_ != nullptr ? fixed_ : Pool + begin_;
    return {start + position_, size_ - position_};
  }
  /// Steps over `count` bytes (at most to the end of the sequence).
  void Advance(size_t count) { position_ = std::min(size_, position_ + count); }
  /// The cursor's distance from the start of the sequence.
  size_t Offset() const { return position_; }

 private:
  const uint8_t* fixed_ = nullptr;  // the fixed block; null for the pool
  size_t begin_ = 0;                // the entry's offset in the pool
  size_t size_ = 0;
  size_t position_ = 0;
};

/// The read position in the code sequence being printed or converted.
extern CodeCursor CodePtr;

/// The factor of the next old-format position reference; 1 for none.
extern uint16_t PendingFactor;

}  // namespace pincomp

#endif  // PINCOMP_CODE_CODE_CURSOR_H_
