#ifndef PINCOMP_CODE_INSTRUCTION_SET_H_
#define PINCOMP_CODE_INSTRUCTION_SET_H_

#include <cstddef>
#include <cstdint>
#include <span>

namespace pincomp {

/// The byte code of code sequences and expressions. Every instruction is its
/// opcode and a fixed number of operand bytes (`InstructionSet` gives them);
/// only LIT_STRING adds the bytes that its length operand counts. Operands
/// are little-endian.
enum class Opcode : uint8_t {
  END = 0x00,          // ends the sequence or the expression
  REP = 0x01,          // 1: repeat count - 1
  OLD_L = 0x10,        // 1: signed offset; low byte of param*factor+offset
  OLD_H = 0x11,        // 1: signed offset; bits 8 to 15 of the same
  OLD_LH = 0x12,       // 2: signed offset; low 16 bits, low byte first
  OLD_HL = 0x13,       // 2: signed offset; low 16 bits, high byte first
  OLD_DEC = 0x14,      // 1: digit count, 2: signed offset; decimal digits
  OLD_FACTOR = 0x21,   // 1: factor of the next position reference
  PUSH_PARAM = 0x40,   // 1: parameter number              stack +1
  PUSH_B_DEC = 0x41,   // 1: constant, written in decimal  stack +1
  PUSH_B_HEX = 0x42,   // 1: constant, written in hex      stack +1
  PUSH_W_DEC = 0x43,   // 2: constant 256 to 65535         stack +1
  PUSH_W_HEX = 0x44,   // 2: constant 256 to 65535         stack +1
  PUSH_L_DEC = 0x45,   // 4: 32-bit constant               stack +1
  PUSH_L_HEX = 0x46,   // 4: 32-bit constant               stack +1
  ADD = 0x50,          // left + right                     stack -1
  SUB = 0x51,          // left - right                     stack -1
  MUL = 0x52,          // left * right                     stack -1
  DIV = 0x53,          // left / right                     stack -1
  MOD = 0x54,          // left % right                     stack -1
  NEG = 0x55,          // -value
  AND = 0x56,          // left & right                     stack -1
  OR = 0x57,           // left | right                     stack -1
  XOR = 0x58,          // left ^ right                     stack -1
  NOT = 0x59,          // ~value
  SHR = 0x5a,          // left >> right                    stack -1
  SHL = 0x5b,          // left << right                    stack -1
  LESS = 0x5c,         // left < right                     stack -1
  EQUAL = 0x5d,        // left = right                     stack -1
  OUT_BYTE = 0x70,     // low 8 bits as one byte           stack -1
  OUT_DEC = 0x71,      // 1: digit count 1 to 9            stack -1
  OUT_WORD_LH = 0x72,  // low 16 bits, low byte first      stack -1
  OUT_WORD_HL = 0x73,  // low 16 bits, high byte first     stack -1
  OUT_LONG_LH = 0x74,  // 32 bits, low byte first          stack -1
  OUT_LONG_HL = 0x75,  // 32 bits, high byte first         stack -1
  LIT_STRING = 0x7f,   // 1: length n, then n bytes
  LIT_QUOTED = 0x80,   // 1: the byte, written as 'c
  LIT_NAMED = 0x81,    // 1: the byte, written as a control-character name
  LIT_DEC = 0x82,      // 1: the byte, written in decimal
  LIT_HEX = 0x83,      // 1: the byte, written as 0x..
  LIT_OCT = 0x84,      // 1: the byte, written in octal with a leading 0
  LIT_CTRL = 0x85,     // 1: the byte 0 to 31, written as ^X
};

/// The byte of `opcode` as it stands in code.
constexpr uint8_t ByteOf(Opcode opcode) {
  return static_cast<uint8_t>(opcode);
}

/// What an instruction is, for every reader that steps over code.
enum class OpcodeClass : uint8_t {
  END,
  REP,
  POSITION,  // OLD_L to OLD_DEC
  FACTOR,    // OLD_FACTOR
  PUSH,
  BINARY,   // operators that take two values
  UNARY,    // NEG, NOT
  OUTPUT,   // OUT_BYTE to OUT_LONG_HL
  LITERAL,  // LIT_STRING and the one-byte literals
};

/// One row of the instruction set.
struct InstructionInfo {
  Opcode opcode;
  const char* name;
  uint8_t operandBytes;  // fixed operand bytes after the opcode
  OpcodeClass kind;
};

/// The instructions in opcode order; one row per opcode of `Opcode`, in the
/// same order. Every reader and writer of code takes operand layouts from
/// here.
extern const InstructionInfo InstructionSet[42];

/// The row of `byte`, or null when it is no opcode.
const InstructionInfo* FindInstruction(uint8_t byte);

/// The length of the instruction that begins at `position` of `code`, its
/// operands included; 0 when the byte there is no opcode or the instruction
/// runs past the end of `code`.
size_t InstructionLength(std::span<const uint8_t> code, size_t position);

}  // namespace pincomp

#endif  // PINCOMP_CODE_INSTRUCTION_SET_H_
