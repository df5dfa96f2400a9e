/*
 * Keeps values in one heap block, addressed by 16-bit offsets. Append copies bytes to the end; an
 * emitter can instead write straight into the room from Reserve and then count it with Commit.
 * Throughout, used_ <= capacity_ <= storageSize_, and an append, refill or reset cancels an open
 * reservation.
 */
#include "model/pool.h"

#include <algorithm>
#include <cstring>

#include "driver/failure.h"
#include "driver/memory.h"

namespace pincomp {
namespace {

// Storage grows by at least this much, so that most appends of single
// bytes find room.
constexpr uint32_t POOL_GROWTH = 128;

}  // namespace

Pool::Pool(const Pool& other) {
  *this = other;
}

Pool& Pool::operator=(const Pool& other) {
  // Reset would free the source's own bytes on self-assignment.
  if (this == &other) return *this;
  Reset();
  if (other.storage_) {
    storage_.reset(static_cast<uint8_t*>(XMalloc(other.storageSize_)));
    std::memcpy(storage_.get(), other.storage_.get(), other.used_);
  }
  used_ = other.used_;
  capacity_ = other.capacity_;
  storageSize_ = other.storageSize_;
  reserved_ = 0;
  return *this;
}

uint16_t Pool::Append(const void* bytes, uint16_t count) {
  reserved_ = 0;
  if (uint32_t{used_} + count > capacity_) {
    uint32_t step = count >= POOL_GROWTH ? count : POOL_GROWTH;
    // Near the limit the step shrinks to the exact count: at capacity 65500 a step of 128 would
    // pass 65535, but a count of 20 gives 65520.
    if (capacity_ + step > POOL_LIMIT) step = count;
    if (capacity_ + step > POOL_LIMIT) Fail(ErrorCode::TABLE_OVERFLOW);
    capacity_ = static_cast<uint16_t>(capacity_ + step);
    if (capacity_ > storageSize_) {
      // Storage runs ahead of capacity to save moves: when 576 bytes must hold a capacity of 640,
      // 864 are allocated, so the step to 768 moves nothing.
      storageSize_ =
          std::min(std::max<uint32_t>(capacity_, storageSize_ + storageSize_ / 2), POOL_LIMIT);
      // The block stays the pool's until its grown copy exists.
      void* grown = XRealloc(storage_.get(), storageSize_);
      (void)storage_.release();
      storage_.reset(static_cast<uint8_t*>(grown));
    }
  }
  const uint16_t start = used_;
  if (count == 1) {
    storage_[start] = *static_cast<const uint8_t*>(bytes);  // most appends of code
  } else if (count != 0) {
    std::memcpy(storage_.get() + start, bytes, count);
  }
  used_ = static_cast<uint16_t>(used_ + count);
  return start;
}

void Pool::Reset() {
  storage_.reset();
  used_ = 0;
  capacity_ = 0;
  storageSize_ = 0;
  reserved_ = 0;
}

std::span<uint8_t> Pool::Refill(uint16_t size) {
  Reset();
  storage_.reset(static_cast<uint8_t*>(XMalloc(size)));
  used_ = size;
  capacity_ = size;
  storageSize_ = size;
  return {storage_.get(), size};
}

std::span<uint8_t> Pool::ValueToEdit(PoolRef ref) {
  if (!storage_ || uint32_t{ref.offset} + ref.length > used_) return {};
  return {storage_.get() + ref.offset, ref.length};
}

std::span<uint8_t> Pool::Reserve(uint16_t count) {
  // Never grows the pool, so the caller must check the size it gets: with 250 of 256 bytes used, a
  // request for 10 yields 6.
  reserved_ = std::min<uint16_t>(count, static_cast<uint16_t>(capacity_ - used_));
  if (!storage_) reserved_ = 0;
  return {storage_.get() + (storage_ ? used_ : 0), reserved_};
}

void Pool::Commit(uint16_t count) {
  if (count > reserved_) InternalError(12);
  used_ = static_cast<uint16_t>(used_ + count);
  reserved_ = 0;
}

}  // namespace pincomp
