#ifndef PINCOMP_MODEL_POOL_H_
#define PINCOMP_MODEL_POOL_H_

#include <cstddef>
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

/// Ends the code sequence begun by `CodeBegin`: emits END and stores
/// `CodeCount` as `ref`'s length (if given).
void CodeEnd(PoolRef* ref);

/// The room that the pool has past its last byte, for a compiler that
/// emits a whole code sequence: bytes written at `next` and up to `end`
/// take room as `TakeRoomInPool` takes it, but they are counted in
/// `PoolUsed` and `CodeCount` only when the room is closed. While it is
/// open, no other function of the pool is called (`EmitBeyondRoom` closes
/// it around those it calls); while it is closed, `next` and `end` are
/// equal, so that no byte fits in it.
struct EmitRoom {
  uint8_t* next = nullptr;
  uint8_t* end = nullptr;
  bool open = false;  // also while the pool has no storage yet
};
extern EmitRoom OpenRoom;

/// Opens the room where literal bytes go to the pool (and leaves it closed
/// where they go to the output); it must be closed.
void OpenEmitRoom();

/// Counts the bytes written into the open room and closes it; nothing when
/// it is closed.
void CloseEmitRoom();

/// Puts `count` bytes into the open room when they fit; false, with nothing
/// taken, when they do not (or the room is closed).
inline bool TakeEmitRoom(const uint8_t* bytes, size_t count) {
  if (static_cast<size_t>(OpenRoom.end - OpenRoom.next) < count) return false;
  std::memcpy(OpenRoom.next, bytes, count);
  OpenRoom.next += count;
  return true;
}

/// As `TakeEmitRoom` for the `count` bytes of an instruction and then the
/// `dataCount` data bytes that follow it.
inline bool TakeEmitRoom(const uint8_t* bytes, size_t count, const uint8_t* data,
                         size_t dataCount) {
  if (static_cast<size_t>(OpenRoom.end - OpenRoom.next) < count + dataCount) return false;
  std::memcpy(OpenRoom.next, bytes, count);
  std::memcpy(OpenRoom.next + count, data, dataCount);
  OpenRoom.next += count + dataCount;
  return true;
}

/// As `TakeEmitRoom`, for the first `count` of the `SIZE` bytes at
/// `bytes`: where the room holds them all, all are copied (a copy whose
/// size is known where it is compiled) and `count` taken; the bytes past
/// `count` lie in room that stays free, for the next bytes to overwrite.
template <size_t SIZE>
inline bool TakeEmitRoomPart(const uint8_t (&bytes)[SIZE], size_t count) {
  const auto room = static_cast<size_t>(OpenRoom.end - OpenRoom.next);
  if (room >= SIZE) {
    std::memcpy(OpenRoom.next, bytes, SIZE);
  } else if (room >= count) {
    std::memcpy(OpenRoom.next, bytes, count);
  } else {
    return false;
  }
  OpenRoom.next += count;
  return true;
}

/// Emits the `count` bytes of an instruction, and then `dataCount` data
/// bytes, that did not fit into the room: as `CodeByte` and `DataByte`
/// emit them, with the room closed around them if it is open.
void EmitBeyondRoom(const uint8_t* bytes, uint16_t count, const uint8_t* data = nullptr,
                    uint16_t dataCount = 0);

/// Keeps the room open for its lifetime: closed again, its bytes counted,
/// however the scope is left (an error in the middle of a sequence too).
class EmitRoomScope {
 public:
  EmitRoomScope() { OpenEmitRoom(); }
  ~EmitRoomScope() { CloseEmitRoom(); }
  EmitRoomScope(const EmitRoomScope&) = delete;
  EmitRoomScope& operator=(const EmitRoomScope&) = delete;
};

}  // namespace pincomp

#endif  // PINCOMP_MODEL_POOL_H_
