#ifndef PINCOMP_CODE_INSTRUCTION_SET_H_
#define PINCOMP_CODE_INSTRUCTION_SET_H_

#include <array>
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
/// here. The table is a constant of the build, so that an instruction whose
/// opcode is known where it is emitted is checked when the program is built.
// clang-format off
inline constexpr InstructionInfo InstructionSet[] = {
    // opcode             name           operand bytes  class
    {Opcode::END,         "END",         0, OpcodeClass::END},
    {Opcode::REP,         "REP",         1, OpcodeClass::REP},
    {Opcode::OLD_L,       "OLD_L",       1, OpcodeClass::POSITION},
    {Opcode::OLD_H,       "OLD_H",       1, OpcodeClass::POSITION},
    {Opcode::OLD_LH,      "OLD_LH",      2, OpcodeClass::POSITION},
    {Opcode::OLD_HL,      "OLD_HL",      2, OpcodeClass::POSITION},
    {Opcode::OLD_DEC,     "OLD_DEC",     3, OpcodeClass::POSITION},
    {Opcode::OLD_FACTOR,  "OLD_FACTOR",  1, OpcodeClass::FACTOR},
    {Opcode::PUSH_PARAM,  "PUSH_PARAM",  1, OpcodeClass::PUSH},
    {Opcode::PUSH_B_DEC,  "PUSH_B_DEC",  1, OpcodeClass::PUSH},
    {Opcode::PUSH_B_HEX,  "PUSH_B_HEX",  1, OpcodeClass::PUSH},
    {Opcode::PUSH_W_DEC,  "PUSH_W_DEC",  2, OpcodeClass::PUSH},
    {Opcode::PUSH_W_HEX,  "PUSH_W_HEX",  2, OpcodeClass::PUSH},
    {Opcode::PUSH_L_DEC,  "PUSH_L_DEC",  4, OpcodeClass::PUSH},
    {Opcode::PUSH_L_HEX,  "PUSH_L_HEX",  4, OpcodeClass::PUSH},
    {Opcode::ADD,         "ADD",         0, OpcodeClass::BINARY},
    {Opcode::SUB,         "SUB",         0, OpcodeClass::BINARY},
    {Opcode::MUL,         "MUL",         0, OpcodeClass::BINARY},
    {Opcode::DIV,         "DIV",         0, OpcodeClass::BINARY},
    {Opcode::MOD,         "MOD",         0, OpcodeClass::BINARY},
    {Opcode::NEG,         "NEG",         0, OpcodeClass::UNARY},
    {Opcode::AND,         "AND",         0, OpcodeClass::BINARY},
    {Opcode::OR,          "OR",          0, OpcodeClass::BINARY},
    {Opcode::XOR,         "XOR",         0, OpcodeClass::BINARY},
    {Opcode::NOT,         "NOT",         0, OpcodeClass::UNARY},
    {Opcode::SHR,         "SHR",         0, OpcodeClass::BINARY},
    {Opcode::SHL,         "SHL",         0, OpcodeClass::BINARY},
    {Opcode::LESS,        "LESS",        0, OpcodeClass::BINARY},
    {Opcode::EQUAL,       "EQUAL",       0, OpcodeClass::BINARY},
    {Opcode::OUT_BYTE,    "OUT_BYTE",    0, OpcodeClass::OUTPUT},
    {Opcode::OUT_DEC,     "OUT_DEC",     1, OpcodeClass::OUTPUT},
    {Opcode::OUT_WORD_LH, "OUT_WORD_LH", 0, OpcodeClass::OUTPUT},
    {Opcode::OUT_WORD_HL, "OUT_WORD_HL", 0, OpcodeClass::OUTPUT},
    {Opcode::OUT_LONG_LH, "OUT_LONG_LH", 0, OpcodeClass::OUTPUT},
    {Opcode::OUT_LONG_HL, "OUT_LONG_HL", 0, OpcodeClass::OUTPUT},
    {Opcode::LIT_STRING,  "LIT_STRING",  1, OpcodeClass::LITERAL},
    {Opcode::LIT_QUOTED,  "LIT_QUOTED",  1, OpcodeClass::LITERAL},
    {Opcode::LIT_NAMED,   "LIT_NAMED",   1, OpcodeClass::LITERAL},
    {Opcode::LIT_DEC,     "LIT_DEC",     1, OpcodeClass::LITERAL},
    {Opcode::LIT_HEX,     "LIT_HEX",     1, OpcodeClass::LITERAL},
    {Opcode::LIT_OCT,     "LIT_OCT",     1, OpcodeClass::LITERAL},
    {Opcode::LIT_CTRL,    "LIT_CTRL",    1, OpcodeClass::LITERAL},
};
// clang-format on

/// What a reader that steps over code needs of an instruction, in one
/// lookup by its opcode byte: its class, and its length without the bytes
/// that a string's length operand counts. A byte that is no opcode has
/// length 0.
struct InstructionShape {
  OpcodeClass kind;
  uint8_t length;  // the opcode and its fixed operand bytes
};

namespace instruction_set_detail {

// The row of each opcode byte in `InstructionSet`, or -1 for a byte that is
// no opcode; the first row wins where two would share a byte.
inline constexpr std::array<int8_t, 256> ROW_OF_BYTE = [] {
  std::array<int8_t, 256> rows{};
  rows.fill(-1);
  for (size_t row = 0; row < std::size(InstructionSet); ++row) {
    const uint8_t byte = ByteOf(InstructionSet[row].opcode);
    if (rows[byte] < 0) rows[byte] = static_cast<int8_t>(row);
  }
  return rows;
}();

// The shape of each byte's row.
inline constexpr std::array<InstructionShape, 256> SHAPE_OF_BYTE = [] {
  std::array<InstructionShape, 256> shapes{};
  for (size_t byte = 0; byte < shapes.size(); ++byte) {
    const int row = ROW_OF_BYTE[byte];
    if (row < 0) continue;
    shapes[byte] = {InstructionSet[row].kind,
                    static_cast<uint8_t>(1 + InstructionSet[row].operandBytes)};
  }
  return shapes;
}();

}  // namespace instruction_set_detail

/// The row of `byte`, or null when it is no opcode.
constexpr const InstructionInfo* FindInstruction(uint8_t byte) {
  const int row = instruction_set_detail::ROW_OF_BYTE[byte];
  return row < 0 ? nullptr : &InstructionSet[row];
}

/// The shape of the instruction whose opcode is `byte`, as its row in
/// `InstructionSet` gives it.
constexpr InstructionShape ShapeOf(uint8_t byte) {
  return instruction_set_detail::SHAPE_OF_BYTE[byte];
}

/// The length of the instruction that begins at `position` of `code`, its
/// operands included; 0 when the byte there is no opcode or the instruction
/// runs past the end of `code`.
constexpr size_t InstructionLength(std::span<const uint8_t> code, size_t position) {
  if (position >= code.size()) return 0;
  const uint8_t opcode = code[position];
  size_t length = ShapeOf(opcode).length;
  if (length == 0) return 0;
  // A string's length operand counts the bytes that follow it.
  if (opcode == ByteOf(Opcode::LIT_STRING)) {
    if (code.size() - position < length) return 0;
    length += code[position + 1];
  }
  if (code.size() - position < length) return 0;
  return length;
}

}  // namespace pincomp

#endif  // PINCOMP_CODE_INSTRUCTION_SET_H_
