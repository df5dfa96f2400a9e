#ifndef PINCOMP_MODEL_POOL_H_
#define PINCOMP_MODEL_POOL_H_

#include <cstdint>

#include "model/dot_header.h"

namespace pincomp {

/// The pool never grows beyond this many bytes.
inline constexpr uint32_t POOL_LIMIT = 65535;

extern uint8_t* Pool;          // storage of PoolCapacity bytes, or null
extern uint16_t PoolUsed;      // bytes in use
extern uint16_t PoolCapacity;  // bytes allocated
extern uint16_t CodeCount;     // bytes emitted into the current sequence

/// Appends `count` bytes (growing by at least 128 at a time, never beyond
/// 65535: "Table overflow", status 204); returns where they start.
uint16_t PoolAppend(const void* bytes, uint16_t count);

/// Empties the pool and gives up its storage.
void PoolReset();

/// Starts a code sequence: `ref` (if given) gets length 0 and the pool's
/// end as offset; `CodeCount` becomes 0.
void CodeBegin(PoolRef* ref);

/// Emits an instruction byte; under command b it is dropped.
void CodeByte(uint8_t byte);

/// Emits a literal data byte; under command b it goes straight to `OutFile`.
void DataByte(uint8_t byte);

}  // namespace pincomp

#endif  // PINCOMP_MODEL_POOL_H_
