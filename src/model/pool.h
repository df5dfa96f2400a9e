#ifndef PINCOMP_MODEL_POOL_H_
#define PINCOMP_MODEL_POOL_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <utility>

namespace pincomp {

/// A value in the pool: length (a text's counts its zero byte, a code
/// sequence's its END) and offset from the pool's first byte. Length 0 with
/// offset 0 marks a field without a value.
struct PoolRef {
  uint16_t length = 0;
  uint16_t offset = 0;
};

/// The pool never grows beyond this many bytes.
inline constexpr uint32_t POOL_LIMIT = 65535;

/// The byte area of a parameter file's texts and code sequences. It counts
/// the bytes in use and the bytes it holds before it grows, which grow by
/// at least 128 at a time and never beyond `POOL_LIMIT`. Every address into
/// the pool is void after it grows: hold offsets instead.
class Pool {
 public:
  Pool() = default;
  Pool(const Pool& other);
  Pool& operator=(const Pool& other);
  /// A pool moved from is empty.
  Pool(Pool&& other) noexcept { *this = std::move(other); }
  Pool& operator=(Pool&& other) noexcept {
    storage_ = std::move(other.storage_);
    used_ = std::exchange(other.used_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    reserved_ = std::exchange(other.reserved_, 0);
    storageSize_ = std::exchange(other.storageSize_, 0);
    return *this;
  }

  /// Appends `count` bytes ("Table overflow", status 204, beyond the
  /// limit); returns where they start.
  uint16_t Append(const void* bytes, uint16_t count);

  /// Empties the pool and gives up its storage.
  void Reset();

  /// Empties the pool and makes it hold `size` bytes, full, for a reader
  /// that fills them: returns them.
  std::span<uint8_t> Refill(uint16_t size);

  uint16_t Used() const { return used_; }
  uint16_t Capacity() const { return capacity_; }
  /// The bytes in use; null while the pool has no storage.
  const uint8_t* Data() const { return storage_.get(); }
  std::span<const uint8_t> Bytes() const { return {storage_.get(), used_}; }

  /// The bytes of the value `ref` that the pool holds, for the one change
  /// the compiler makes to a text after storing it (upper-casing it in
  /// place); empty when `ref` reaches past the bytes in use.
  std::span<uint8_t> ValueToEdit(PoolRef ref);

  /// The room past the last byte, at most `count` bytes of what the pool
  /// holds before it grows (empty while it has no storage): a code emitter
  /// writes there and then counts what it wrote with `Commit`. The room is
  /// void after anything else changes the pool.
  std::span<uint8_t> Reserve(uint16_t count);
  /// Counts the first `count` bytes of the room last reserved as in use,
  /// and gives up the rest; more than was reserved is "Internal error 12".
  void Commit(uint16_t count);

 private:
  struct Free {
    void operator()(uint8_t* block) const { std::free(block); }
  };

  std::unique_ptr<uint8_t[], Free> storage_;
  uint16_t used_ = 0;
  uint16_t capacity_ = 0;
  uint16_t reserved_ = 0;  // the room handed out by `Reserve`, not yet committed
  // The bytes of storage: at least the capacity, and more as it grows, by
  // half of what it holds, so that a pool filled a byte at a time is moved
  // a few times instead of once in every growth step.
  uint32_t storageSize_ = 0;
};

}  // namespace pincomp

#endif  // PINCOMP_MODEL_POOL_H_
