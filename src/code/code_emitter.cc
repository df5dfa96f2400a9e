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
    CodeByte(ByteOf(Opcode::LIT_STRING));
    CodeByte(static_cast<uint8_t>(part));
    for (size_t i = 0; i < part; ++i) DataByte(static_cast<uint8_t>(bytes[done + i]));
    done += part;
  } while (done < bytes.size());
}

void EmitPush(uint32_t value, bool hex) {
  const PushWidth& width = PushWidthOf(value);
  Opcode opcode = hex ? width.hex : width.decimal;
  CheckOperands(opcode, width.bytes);
  CodeByte(ByteOf(opcode));
  for (int i = 0; i < width.bytes; ++i) CodeByte(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace pincomp
