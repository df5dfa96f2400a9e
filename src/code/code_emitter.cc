#include "code/code_emitter.h"

#include <algorithm>
#include <cstddef>

#include "code/vocabulary.h"
#include "driver/diagnostics.h"
#include "model/pool.h"

namespace pincomp {
namespace {

// Bytes of text that one string instruction holds.
constexpr size_t LARGEST_STRING_ITEM = 255;

// The instruction set row of `opcode`, checked to take `operands` bytes.
void CheckOperands(Opcode opcode, size_t operands) {
  const InstructionInfo* info = FindInstruction(ByteOf(opcode));
  if (info == nullptr || info->operandBytes != operands) InternalError(8);
}

}  // namespace

void EmitString(std::string_view bytes) {
  CheckOperands(Opcode::LIT_STRING, 1);
  size_t done = 0;
  do {
    size_t part = std::min(bytes.size() - done, LARGEST_STRING_ITEM);
    const uint8_t head[2] = {ByteOf(Opcode::LIT_STRING), static_cast<uint8_t>(part)};
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data() + done);
    if (!TakeEmitRoom(head, 2, data, part)) {
      EmitBeyondRoom(head, 2, data, static_cast<uint16_t>(part));
    }
    done += part;
  } while (done < bytes.size());
}

}  // namespace pincomp
