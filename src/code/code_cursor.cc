#include "code/code_cursor.h"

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

}  // namespace pincomp
