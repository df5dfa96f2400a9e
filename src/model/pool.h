#ifndef PINCOMP_MODEL_POOL_H_
#define PINCOMP_MODEL_POOL_H_

#include <cstdint>
#include <cstring>

#include "driver/command_line.h"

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

extern uint8_t* Pool;          // storage of at least PoolCapacity bytes, or null
extern uint16_t PoolUsed;      // bytes in use
extern uint16_t PoolCapacity;  // bytes the pool holds before it grows
extern uint16_t CodeCount;     // bytes emitted into the current sequence

/// Appends `count` bytes (growing by at least 128 at a time, never beyond
/// 65535: "Table overflow", status 204); returns where they start. Every
/// address into the pool is void after an append: hold offsets instead.
uint16_t PoolAppend(const void* bytes, uint16_t count);

/// Empties the pool and gives up its storage.
void PoolReset();

/// Replaces the pool by `storage` (a block from `XMalloc` holding `size`
/// bytes read from a file), which the pool then owns; it is full.
void PoolAdopt(uint8_t* storage, uint16_t size);

/// The text at `offset`, for the one change the compiler makes to a text
/// after storing it (upper-casing it in place).
char* PoolTextToEdit(uint16_t offset);

/// Starts a code sequence: `ref` (if given) gets length 0 and the pool's
/// end as offset; `CodeCount` becomes 0.
void CodeBegin(PoolRef* ref);

/// The general forms of `CodeByte` and `DataByte`, for a byte that does not
/// simply take room that the pool has.
void AnyCodeByte(uint8_t byte);
void AnyDataByte(uint8_t byte);

/// Puts `count` bytes of the sequence being emitted into room that the pool
/// has; false, with nothing taken, when they go elsewhere or need the pool
/// to grow. Most bytes take this way, inline, a whole instruction at a time.
inline bool TakeRoomInPool(const uint8_t* bytes, uint16_t count) {
  if (CurrentCommand->literals != LiteralSink::POOL || PoolCapacity - PoolUsed < count) {
    return false;
  }
  uint8_t* room = Pool + PoolUsed;
  for (uint16_t i = 0; i < count; ++i) room[i] = bytes[i];
  CodeCount = static_cast<uint16_t>(CodeCount + count);
  PoolUsed = static_cast<uint16_t>(PoolUsed + count);
  return true;
}

/// As `TakeRoomInPool` for the `count` bytes of an instruction and then the
/// `dataCount` data bytes that follow it.
inline bool TakeRoomInPool(const uint8_t* bytes, uint16_t count, const uint8_t* data,
                           uint16_t dataCount) {
  if (CurrentCommand->literals != LiteralSink::POOL ||
      PoolCapacity - PoolUsed < count + dataCount) {
    return false;
  }
  uint8_t* room = Pool + PoolUsed;
  for (uint16_t i = 0; i < count; ++i) room[i] = bytes[i];
  std::memcpy(room + count, data, dataCount);
  CodeCount = static_cast<uint16_t>(CodeCount + count + dataCount);
  PoolUsed = static_cast<uint16_t>(PoolUsed + count + dataCount);
  return true;
}

inline bool TakeRoomInPool(uint8_t byte) {
  return TakeRoomInPool(&byte, 1);
}

/// Emits an instruction byte; it is dropped where literal bytes go to the
/// output file.
inline void CodeByte(uint8_t byte) {
  if (!TakeRoomInPool(byte)) AnyCodeByte(byte);
}

/// Emits a literal data byte; it goes straight to `OutFile` where the
/// command says so.
inline void DataByte(uint8_t byte) {
  if (!TakeRoomInPool(byte)) AnyDataByte(byte);
}

/// Emits the `count` bytes of an instruction, as `CodeByte` does each in
/// turn.
inline void CodeInstruction(const uint8_t* bytes, uint16_t count) {
  if (TakeRoomInPool(bytes, count)) return;
  for (uint16_t i = 0; i < count; ++i) AnyCodeByte(bytes[i]);
}

/// Emits an instruction byte and then a literal data byte, as `CodeByte`
/// and `DataByte` do.
inline void CodeAndDataByte(uint8_t code, uint8_t data) {
  const uint8_t bytes[2] = {code, data};
  if (TakeRoomInPool(bytes, 2)) return;
  AnyCodeByte(code);
  AnyDataByte(data);
}

/// Ends the code sequence begun by `CodeBegin`: emits END and stores
/// `CodeCount` as `ref`'s length (if given).
void CodeEnd(PoolRef* ref);

}  // namespace pincomp

#endif  // PINCOMP_MODEL_POOL_H_
