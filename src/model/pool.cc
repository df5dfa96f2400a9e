#include "model/pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "driver/command_line.h"
#include "driver/diagnostics.h"
#include "driver/memory.h"
#include "driver/streams.h"

namespace pincomp {

uint8_t* Pool = nullptr;
uint16_t PoolUsed = 0;
uint16_t PoolCapacity = 0;
uint16_t CodeCount = 0;

namespace {

// Storage grows by at least this much, so that most appends of single
// bytes find room.
constexpr uint32_t POOL_GROWTH = 128;

// The bytes of storage behind `Pool`: at least `PoolCapacity`, and more as
// it grows, by half of what it holds, so that a pool filled a byte at a
// time is moved a few times instead of once in every growth step.
uint32_t PoolStorage = 0;

// The opcode that ends every code sequence.
constexpr uint8_t END_OF_SEQUENCE = 0x00;

bool LiteralsToOutput() {
  return CurrentCommand->literals == LiteralSink::OUTPUT;
}

}  // namespace

uint16_t PoolAppend(const void* bytes, uint16_t count) {
  if (uint32_t{PoolUsed} + count > PoolCapacity) {
    uint32_t step = count >= POOL_GROWTH ? count : POOL_GROWTH;
    if (PoolCapacity + step > POOL_LIMIT) step = count;
    if (PoolCapacity + step > POOL_LIMIT) Fatal(STATUS_IO_ERROR, "Table overflow");
    PoolCapacity = static_cast<uint16_t>(PoolCapacity + step);
    if (PoolCapacity > PoolStorage) {
      PoolStorage =
          std::min(std::max<uint32_t>(PoolCapacity, PoolStorage + PoolStorage / 2), POOL_LIMIT);
      Pool = static_cast<uint8_t*>(XRealloc(Pool, PoolStorage));
    }
  }
  uint16_t start = PoolUsed;
  if (count == 1) {
    Pool[start] = *static_cast<const uint8_t*>(bytes);  // most appends of code
  } else if (count != 0) {
    std::memcpy(Pool + start, bytes, count);
  }
  PoolUsed = static_cast<uint16_t>(PoolUsed + count);
  return start;
}

void PoolReset() {
  OpenRoom = {};
  std::free(Pool);
  Pool = nullptr;
  PoolUsed = 0;
  PoolCapacity = 0;
  PoolStorage = 0;
}

void PoolAdopt(uint8_t* storage, uint16_t size) {
  PoolReset();
  Pool = storage;
  PoolUsed = size;
  PoolCapacity = size;
  PoolStorage = size;
}

char* PoolTextToEdit(uint16_t offset) {
  return reinterpret_cast<char*>(Pool + offset);
}

void CodeBegin(PoolRef* ref) {
  if (ref != nullptr) *ref = {0, PoolAppend(nullptr, 0)};
  CodeCount = 0;
}

void AnyCodeByte(uint8_t byte) {
  if (LiteralsToOutput()) return;
  ++CodeCount;
  PoolAppend(&byte, 1);
}

void AnyDataByte(uint8_t byte) {
  if (LiteralsToOutput()) {
    OutFile.PutByte(byte);
    return;
  }
  AnyCodeByte(byte);
}

EmitRoom OpenRoom;

namespace {

// The room's first byte, not yet counted.
uint8_t* RoomStart = nullptr;

}  // namespace

void OpenEmitRoom() {
  if (LiteralsToOutput()) return;
  // A pool without storage has no room yet: its first byte goes beyond.
  RoomStart = Pool == nullptr ? nullptr : Pool + PoolUsed;
  OpenRoom = {RoomStart, Pool == nullptr ? nullptr : Pool + PoolCapacity, true};
}

void CloseEmitRoom() {
  if (!OpenRoom.open) return;
  const auto taken = static_cast<uint16_t>(OpenRoom.next - RoomStart);
  PoolUsed = static_cast<uint16_t>(PoolUsed + taken);
  CodeCount = static_cast<uint16_t>(CodeCount + taken);
  OpenRoom = {};
  RoomStart = nullptr;
}

void EmitBeyondRoom(const uint8_t* bytes, uint16_t count, const uint8_t* data, uint16_t dataCount) {
  // Where literal bytes go to the output, the instruction is dropped.
  if (LiteralsToOutput()) {
    for (uint16_t i = 0; i < dataCount; ++i) OutFile.PutByte(data[i]);
    return;
  }
  const bool open = OpenRoom.open;
  CloseEmitRoom();
  // What does not fit whole is appended a byte at a time, so that the pool
  // grows in the steps it takes for single bytes.
  if (dataCount == 0 ? !TakeRoomInPool(bytes, count)
                     : !TakeRoomInPool(bytes, count, data, dataCount)) {
    for (uint16_t i = 0; i < count; ++i) AnyCodeByte(bytes[i]);
    for (uint16_t i = 0; i < dataCount; ++i) AnyCodeByte(data[i]);
  }
  if (open) OpenEmitRoom();
}

void CodeEnd(PoolRef* ref) {
  CodeByte(END_OF_SEQUENCE);
  if (ref != nullptr) ref->length = CodeCount;
}

}  // namespace pincomp
