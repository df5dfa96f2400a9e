#ifndef PINCOMP_CODE_CODE_EMITTER_H_
#define PINCOMP_CODE_CODE_EMITTER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/diagnostics.h"
#include "model/pool.h"

namespace pincomp {

/// The most operand bytes that an instruction has (a string's bytes are
/// data that follow its one operand).
inline constexpr size_t LONGEST_OPERANDS = 4;
static_assert(std::all_of(std::begin(InstructionSet), std::end(InstructionSet),
                          [](const InstructionInfo& info) {
                            return info.operandBytes <= LONGEST_OPERANDS;
                          }));

// Instructions go into the code sequence being compiled through the pool,
// each checked against the instruction set: an instruction with the wrong
// number of operands is "Internal error 8". Where the opcode comes from a
// table of the vocabulary, the check is made on the table when the program
// is built.

/// Emits `opcode` and its operand bytes. Inline, so that the check of an
/// opcode known where it is emitted is settled when the program is built.
inline void Emit(Opcode opcode, std::initializer_list<uint8_t> operands = {}) {
  const InstructionInfo* info = FindInstruction(ByteOf(opcode));
  if (info == nullptr || info->operandBytes != operands.size()) InternalError(8);
  uint8_t bytes[1 + LONGEST_OPERANDS];
  bytes[0] = ByteOf(opcode);
  std::copy(operands.begin(), operands.end(), bytes + 1);
  const auto count = static_cast<uint16_t>(1 + operands.size());
  if (!TakeEmitRoom(bytes, count)) EmitBeyondRoom(bytes, count);
}

/// Emits `opcode`, an instruction without operands that a table of the
/// vocabulary gives (an operator, an output keyword): every row is proven
/// to be one when the program is built, so nothing is checked here.
inline void EmitOperation(Opcode opcode) {
  const uint8_t byte = ByteOf(opcode);
  if (!TakeEmitRoom(&byte, 1)) EmitBeyondRoom(&byte, 1);
}

/// Emits a one-byte literal (LIT_QUOTED to LIT_CTRL): the opcode as an
/// instruction byte, `byte` as the data byte it outputs. Inline, as `Emit`.
inline void EmitLiteral(Opcode opcode, uint8_t byte) {
  const InstructionInfo* info = FindInstruction(ByteOf(opcode));
  if (info == nullptr || info->kind != OpcodeClass::LITERAL || opcode == Opcode::LIT_STRING ||
      info->operandBytes != 1) {
    InternalError(8);
  }
  const uint8_t bytes[2] = {ByteOf(opcode), byte};
  if (!TakeEmitRoom(bytes, 2)) EmitBeyondRoom(bytes, 1, bytes + 1, 1);
}

/// Emits `bytes` as strings of at most 255 bytes each, all full but the
/// last, the bytes as data; an empty text is one empty string.
void EmitString(std::string_view bytes);

/// Emits the narrowest push of the constant `value`, written in hex or in
/// decimal. Inline: every constant of every expression is pushed here, and
/// each width's pushes are known when the program is built to take its
/// operand bytes.
inline void EmitPush(uint32_t value, bool hex) {
  const PushWidth& width = PushWidthOf(value);
  const uint8_t bytes[1 + LONGEST_OPERANDS] = {
      ByteOf(hex ? width.hex : width.decimal), static_cast<uint8_t>(value),
      static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
      static_cast<uint8_t>(value >> 24)};
  const auto count = static_cast<uint16_t>(1 + width.bytes);
  if (!TakeEmitRoomPart(bytes, count)) EmitBeyondRoom(bytes, count);
}

}  // namespace pincomp

#endif  // PINCOMP_CODE_CODE_EMITTER_H_
