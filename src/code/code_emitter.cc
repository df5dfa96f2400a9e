#include "code/code_emitter.h"

#include <algorithm>
#include <cstddef>

namespace pincomp {
namespace {

// Bytes of text that one string instruction holds.
constexpr size_t LARGEST_STRING_ITEM = 255;

}  // namespace

void CodeEmitter::OpenRoom() {
  if (pool_ == nullptr) return;
  room_ = pool_->Reserve(static_cast<uint16_t>(POOL_LIMIT));
  taken_ = 0;
}

void CodeEmitter::CloseRoom() {
  if (pool_ != nullptr && !room_.empty()) {
    const auto taken = static_cast<uint16_t>(taken_);
    pool_->Commit(taken);
    count_ = static_cast<uint16_t>(count_ + taken);
  }
  room_ = {};
  taken_ = 0;
}

void CodeEmitter::Begin(PoolRef* ref) {
  // Bytes still in the room must be counted before `Used()` gives the new offset.
  CloseRoom();
  if (ref != nullptr) *ref = {0, pool_ != nullptr ? pool_->Used() : uint16_t{0}};
  count_ = 0;
  OpenRoom();
}

void CodeEmitter::End(PoolRef* ref) {
  EmitOperation(Opcode::END);
  // The length includes END, and `count_` lacks the room's bytes until this call.
  CloseRoom();
  if (ref != nullptr) ref->length = count_;
}

void CodeEmitter::Beyond(const uint8_t* bytes, uint16_t count, const uint8_t* data,
                         uint16_t dataCount) {
  // Where literal bytes go to an output, the instruction is dropped.
  if (literals_ != nullptr) {
    for (uint16_t i = 0; i < dataCount; ++i) literals_->PutByte(data[i]);
    return;
  }
  // Appending may move the pool's storage, so the room is given up first and taken anew
  // afterwards.
  CloseRoom();
  const auto append = [this](uint8_t byte) {
    pool_->Append(&byte, 1);
    ++count_;
  };
  std::for_each(bytes, bytes + count, append);
  std::for_each(data, data + dataCount, append);
  OpenRoom();
}

void CodeEmitter::EmitString(std::string_view bytes) {
  const InstructionInfo* info = FindInstruction(ByteOf(Opcode::LIT_STRING));
  if (info == nullptr || info->operandBytes != 1) InternalError(8);
  size_t done = 0;
  do {
    const size_t part = std::min(bytes.size() - done, LARGEST_STRING_ITEM);
    const uint8_t head[2] = {ByteOf(Opcode::LIT_STRING), static_cast<uint8_t>(part)};
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data() + done);
    if (room_.size() - taken_ >= 2 + part) {
      std::memcpy(room_.data() + taken_, head, 2);
      std::memcpy(room_.data() + taken_ + 2, data, part);
      taken_ += 2 + part;
    } else {
      Beyond(head, 2, data, static_cast<uint16_t>(part));
    }
    done += part;
  } while (done < bytes.size());
}

void CodeEmitter::EmitInstruction(std::span<const uint8_t> instruction) {
  if (!Take(instruction.data(), instruction.size())) {
    // No data bytes are passed, so an output receives nothing.
    Beyond(instruction.data(), static_cast<uint16_t>(instruction.size()));
  }
}

}  // namespace pincomp
