#include "code/code_cursor.h"

#include <algorithm>

#include "model/pool_view.h"

namespace pincomp {

CodeCursor CodePtr;
uint16_t PendingFactor = 1;

CodeCursor CodeCursor::InPool(PoolRef ref) {
  PoolEntry(ref);  // checks that the entry lies in the pool
  CodeCursor cursor;
  cursor.begin_ = ref.offset;
  cursor.size_ = ref.length;
  return cursor;
}

CodeCursor CodeCursor::InBytes(std::span<const uint8_t> bytes) {
  CodeCursor cursor;
  cursor.fixed_ = bytes.data();
  cursor.size_ = bytes.size();
  return cursor;
}

std::span<const uint8_t> CodeCursor::Rest() const {
  if (size_ == 0) return {};
  const uint8_t* start = fixed_ != nullptr ? fixed_ : Pool + begin_;
  return {start + position_, size_ - position_};
}

void CodeCursor::Advance(size_t count) {
  position_ = std::min(size_, position_ + count);
}

}  // namespace pincomp
