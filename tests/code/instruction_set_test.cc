/*
 * Checks the table of opcodes and the lookups that go with it: finding a row from its byte, the
 * class and length kept for each byte value, and the length of an instruction within a sequence.
 * The expected opcodes and operand counts stand here as plain numbers, so a changed value or a
 * moved row is noticed. Two tests go through the whole byte range to compare the lookups with each
 * other. The last one walks a sequence as a reader of byte code does, adding each length to the
 * position until the code ends.
 */
#include "code/instruction_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_bytes.h"

namespace pincomp {
namespace {

using enum Opcode;
using testing::CodeBytes;

// Rows are compared by index, so the table must keep these 42 opcodes in ascending order. For
// LIT_STRING the count covers the length byte alone, not the text.
TEST(InstructionSetTest, OneRowPerOpcodeInOpcodeOrder) {
  // opcode, operand bytes, as the byte code defines them
  // clang-format off
  const struct { uint8_t opcode; uint8_t operands; } expected[] = {
      {0x00, 0}, {0x01, 1}, {0x10, 1}, {0x11, 1}, {0x12, 2}, {0x13, 2}, {0x14, 3},
      {0x21, 1}, {0x40, 1}, {0x41, 1}, {0x42, 1}, {0x43, 2}, {0x44, 2}, {0x45, 4},
      {0x46, 4}, {0x50, 0}, {0x51, 0}, {0x52, 0}, {0x53, 0}, {0x54, 0}, {0x55, 0},
      {0x56, 0}, {0x57, 0}, {0x58, 0}, {0x59, 0}, {0x5a, 0}, {0x5b, 0}, {0x5c, 0},
      {0x5d, 0}, {0x70, 0}, {0x71, 1}, {0x72, 0}, {0x73, 0}, {0x74, 0}, {0x75, 0},
      {0x7f, 1}, {0x80, 1}, {0x81, 1}, {0x82, 1}, {0x83, 1}, {0x84, 1}, {0x85, 1},
  };
  // clang-format on
  ASSERT_EQ(std::size(expected), std::size(InstructionSet));
  // Both arrays are indexed with the same `i`, so the size check before must end the test when
  // they differ.
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(ByteOf(InstructionSet[i].opcode), expected[i].opcode) << i;
    EXPECT_EQ(InstructionSet[i].operandBytes, expected[i].operands) << InstructionSet[i].name;
    // Addresses are compared: the lookup must return the row in the table itself, not a copy with
    // equal contents.
    EXPECT_EQ(FindInstruction(expected[i].opcode), &InstructionSet[i]);
  }
  // The numbers above cover neither names nor classes, so a few rows are checked for these by
  // opcode name.
  EXPECT_STREQ(FindInstruction(ByteOf(OLD_DEC))->name, "OLD_DEC");
  EXPECT_EQ(FindInstruction(ByteOf(NEG))->kind, OpcodeClass::UNARY);
  EXPECT_EQ(FindInstruction(ByteOf(EQUAL))->kind, OpcodeClass::BINARY);
  EXPECT_EQ(FindInstruction(ByteOf(OUT_DEC))->kind, OpcodeClass::OUTPUT);
  EXPECT_EQ(FindInstruction(ByteOf(OLD_FACTOR))->kind, OpcodeClass::FACTOR);
}

TEST(InstructionSetTest, EveryOtherByteIsNoOpcode) {
  int opcodes = 0;
  for (int byte = 0; byte < 256; ++byte) {
    // Five bytes follow, more than the four operand bytes of the longest push, so a length of 0
    // can only mean that the byte is no opcode. LIT_STRING reads the first zero as the length of
    // an empty string.
    const std::vector<uint8_t> code = {static_cast<uint8_t>(byte), 0, 0, 0, 0, 0};
    if (FindInstruction(static_cast<uint8_t>(byte)) == nullptr) {
      EXPECT_EQ(InstructionLength(code, 0), 0u) << byte;
    } else {
      ++opcodes;
      EXPECT_GT(InstructionLength(code, 0), 0u) << byte;
    }
  }
  EXPECT_EQ(opcodes, 42);
  // The bytes just outside each run of opcodes, such as 0x15 after 0x14 and 0x3f before 0x40, and
  // the last byte value.
  for (uint8_t byte :
       {0x02, 0x0f, 0x15, 0x20, 0x22, 0x3f, 0x47, 0x4f, 0x5e, 0x6f, 0x76, 0x7e, 0x86, 0xff}) {
    EXPECT_EQ(FindInstruction(byte), nullptr) << int{byte};
  }
}

// ShapeOf must agree with the row that FindInstruction gives. Its length is the fixed part only: 2
// for LIT_STRING, whatever text follows.
TEST(InstructionSetTest, EachByteHasTheShapeOfItsRow) {
  for (int byte = 0; byte < 256; ++byte) {
    const InstructionShape shape = ShapeOf(static_cast<uint8_t>(byte));
    const InstructionInfo* info = FindInstruction(static_cast<uint8_t>(byte));
    if (info == nullptr) {
      // Length 0 marks a byte that is no opcode; the class has no agreed value then and is not
      // compared.
      EXPECT_EQ(shape.length, 0) << byte;
    } else {
      EXPECT_EQ(shape.kind, info->kind) << info->name;
      EXPECT_EQ(shape.length, 1 + info->operandBytes) << info->name;
    }
  }
}

// One result, 0, stands for a byte that is no opcode, an instruction cut off by the end of the
// code, and a position at or past that end. OLD_DEC needs 4 bytes, so with 3 present it gives 0,
// not 3.
TEST(InstructionSetTest, InstructionLengths) {
  struct {
    const char* label;
    CodeBytes code;
    size_t position;
    size_t length;
  } cases[] = {
      {"END", {END}, 0, 1},
      {"REP", {REP, 255, END}, 0, 2},
      {"empty string", {LIT_STRING, 0, END}, 0, 2},
      {"string counts its bytes", {LIT_STRING, 3, 'a', 'b', 'c', END}, 0, 5},
      {"string that ends the code", {LIT_STRING, 3, 'a', 'b', 'c'}, 0, 5},
      {"string longer than the code", {LIT_STRING, 3, 'a', 'b'}, 0, 0},
      {"string without its length", {LIT_STRING}, 0, 0},
      {"string whose length byte is the opcode of END", {LIT_STRING, 0x00}, 0, 2},
      {"OLD_DEC: count, then offset", {OLD_DEC, 3, 0x01, 0x00, END}, 0, 4},
      {"OLD_DEC cut short", {OLD_DEC, 3, 0x01}, 0, 0},
      {"OLD_LH", {OLD_LH, 0x00, 0x80}, 0, 3},
      {"PUSH_L_HEX", {PUSH_L_HEX, 1, 2, 3, 4, END}, 0, 5},
      {"PUSH_L_DEC cut short", {PUSH_L_DEC, 1, 2, 3}, 0, 0},
      {"one-byte literal cut short", {LIT_CTRL}, 0, 0},
      {"operand bytes are not opcodes", {PUSH_B_DEC, 0x7f, OUT_DEC, 9, END}, 2, 2},
      {"mid-sequence", {LIT_QUOTED, 'x', LIT_STRING, 1, 'y', END}, 2, 3},
      {"at the end", {END}, 1, 0},
      {"past the end", {END}, 5, 0},
      {"empty code", {}, 0, 0},
      {"no opcode", {0x02, 0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstructionLength(c.code, c.position), c.length) << c.label;
  }
}

TEST(InstructionSetTest, StepsOverAWholeSequence) {
  // Some operands have the values of opcodes: the 0x00 in PUSH_W_DEC and in OLD_DEC equals END. A
  // length that is too short would therefore show up as an extra name in the list.
  const CodeBytes code = {PUSH_PARAM, 8,           PUSH_B_DEC, 2, MUL,  PUSH_W_DEC, 0x00,      0x01,
                          ADD,        OUT_WORD_LH, LIT_STRING, 2, 0x1b, '*',        LIT_NAMED, 27,
                          OLD_FACTOR, 3,           OLD_DEC,    3, 1,    0,          END};
  std::string opcodes;
  for (size_t at = 0; at < code.size();) {
    size_t length = InstructionLength(code, at);
    // A length of 0 would leave `at` unchanged and the loop would not end. A length above 0 also
    // means that the byte has a row, so the name can be read below.
    ASSERT_GT(length, 0u) << at;
    opcodes += std::string(opcodes.empty() ? "" : " ") + FindInstruction(code[at])->name;
    at += length;
  }
  EXPECT_EQ(opcodes,
            "PUSH_PARAM PUSH_B_DEC MUL PUSH_W_DEC ADD OUT_WORD_LH LIT_STRING LIT_NAMED "
            "OLD_FACTOR OLD_DEC END");
}

}  // namespace
}  // namespace pincomp
