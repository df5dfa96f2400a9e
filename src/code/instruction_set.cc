#include "code/instruction_set.h"

#include <array>

namespace pincomp {

using enum Opcode;

// One row per enumerator of `Opcode`, in the same (ascending) order.
// clang-format off
const InstructionInfo InstructionSet[42] = {
    // opcode        name          operand bytes  class
    {END,          "END",          0, OpcodeClass::END},
    {REP,          "REP",          1, OpcodeClass::REP},
    {OLD_L,        "OLD_L",        1, OpcodeClass::POSITION},
    {OLD_H,        "OLD_H",        1, OpcodeClass::POSITION},
    {OLD_LH,       "OLD_LH",       2, OpcodeClass::POSITION},
    {OLD_HL,       "OLD_HL",       2, OpcodeClass::POSITION},
    {OLD_DEC,      "OLD_DEC",      3, OpcodeClass::POSITION},
    {OLD_FACTOR,   "OLD_FACTOR",   1, OpcodeClass::FACTOR},
    {PUSH_PARAM,   "PUSH_PARAM",   1, OpcodeClass::PUSH},
    {PUSH_B_DEC,   "PUSH_B_DEC",   1, OpcodeClass::PUSH},
    {PUSH_B_HEX,   "PUSH_B_HEX",   1, OpcodeClass::PUSH},
    {PUSH_W_DEC,   "PUSH_W_DEC",   2, OpcodeClass::PUSH},
    {PUSH_W_HEX,   "PUSH_W_HEX",   2, OpcodeClass::PUSH},
    {PUSH_L_DEC,   "PUSH_L_DEC",   4, OpcodeClass::PUSH},
    {PUSH_L_HEX,   "PUSH_L_HEX",   4, OpcodeClass::PUSH},
    {ADD,          "ADD",          0, OpcodeClass::BINARY},
    {SUB,          "SUB",          0, OpcodeClass::BINARY},
    {MUL,          "MUL",          0, OpcodeClass::BINARY},
    {DIV,          "DIV",          0, OpcodeClass::BINARY},
    {MOD,          "MOD",          0, OpcodeClass::BINARY},
    {NEG,          "NEG",          0, OpcodeClass::UNARY},
    {AND,          "AND",          0, OpcodeClass::BINARY},
    {OR,           "OR",           0, OpcodeClass::BINARY},
    {XOR,          "XOR",          0, OpcodeClass::BINARY},
    {NOT,          "NOT",          0, OpcodeClass::UNARY},
    {SHR,          "SHR",          0, OpcodeClass::BINARY},
    {SHL,          "SHL",          0, OpcodeClass::BINARY},
    {LESS,         "LESS",         0, OpcodeClass::BINARY},
    {EQUAL,        "EQUAL",        0, OpcodeClass::BINARY},
    {OUT_BYTE,     "OUT_BYTE",     0, OpcodeClass::OUTPUT},
    {OUT_DEC,      "OUT_DEC",      1, OpcodeClass::OUTPUT},
    {OUT_WORD_LH,  "OUT_WORD_LH",  0, OpcodeClass::OUTPUT},
    {OUT_WORD_HL,  "OUT_WORD_HL",  0, OpcodeClass::OUTPUT},
    {OUT_LONG_LH,  "OUT_LONG_LH",  0, OpcodeClass::OUTPUT},
    {OUT_LONG_HL,  "OUT_LONG_HL",  0, OpcodeClass::OUTPUT},
    {LIT_STRING,   "LIT_STRING",   1, OpcodeClass::LITERAL},
    {LIT_QUOTED,   "LIT_QUOTED",   1, OpcodeClass::LITERAL},
    {LIT_NAMED,    "LIT_NAMED",    1, OpcodeClass::LITERAL},
    {LIT_DEC,      "LIT_DEC",      1, OpcodeClass::LITERAL},
    {LIT_HEX,      "LIT_HEX",      1, OpcodeClass::LITERAL},
    {LIT_OCT,      "LIT_OCT",      1, OpcodeClass::LITERAL},
    {LIT_CTRL,     "LIT_CTRL",     1, OpcodeClass::LITERAL},
};
// clang-format on

const InstructionInfo* FindInstruction(uint8_t byte) {
  // The rows by their opcode byte, made once from the table: every emitted
  // and every read instruction is looked up here.
  static const std::array<const InstructionInfo*, 256> rows = [] {
    std::array<const InstructionInfo*, 256> by_byte{};
    for (const InstructionInfo& info : InstructionSet) {
      if (by_byte[ByteOf(info.opcode)] == nullptr) by_byte[ByteOf(info.opcode)] = &info;
    }
    return by_byte;
  }();
  return rows[byte];
}

size_t InstructionLength(std::span<const uint8_t> code, size_t position) {
  if (position >= code.size()) return 0;
  const InstructionInfo* info = FindInstruction(code[position]);
  if (info == nullptr) return 0;
  size_t length = 1 + size_t{info->operandBytes};
  // A string's length operand counts the bytes that follow it.
  if (info->opcode == LIT_STRING) {
    if (code.size() - position < length) return 0;
    length += code[position + 1];
  }
  if (code.size() - position < length) return 0;
  return length;
}

}  // namespace pincomp
