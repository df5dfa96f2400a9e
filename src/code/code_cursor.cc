#include "code/code_cursor.h"

#include "model/pool_view.h"

namespace pincomp {

CodeCursor CodeCursor::InPool(const Pool& pool, PoolRef ref) {
  PoolEntry(pool, ref);  // checks that the entry lies in the pool
  CodeCursor cursor;
  cursor.pool_ = &pool;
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
