/*
 * Checks the byte code's instruction table against a second, hand-written list, then checks the
 * lookups by byte value and by position in code. FindInstruction gives a byte's row or null,
 * ShapeOf its class and fixed length, and InstructionLength the full length of the instruction at
 * a position, or 0 if no whole one stands there. The last test joins them: it adds each length to
 * the position to get from one opcode to the next.
 */
#include "code/instruction_set.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "code_bytes.h"

namespace pincomp {
namespace {

using enum Opcode;
using testing::CodeBytes;

// The instructions of the byte code by their class, as the language of
// code sequences defines them: name=opcode/operand bytes.
TEST(InstructionSetTest, EveryInstructionHasItsOpcodeOperandsAndClass) {
  // clang-format off
  const struct { OpcodeClass kind; const char* rows; } classes[] = {
      {OpcodeClass::END,      "END=00/0"},
      {OpcodeClass::REP,      "REP=01/1"},
      {OpcodeClass::POSITION, "OLD_L=10/1 OLD_H=11/1 OLD_LH=12/2 OLD_HL=13/2 OLD_DEC=14/3"},
      {OpcodeClass::FACTOR,   "OLD_FACTOR=21/1"},
      {OpcodeClass::PUSH,     "PUSH_PARAM=40/1 PUSH_B_DEC=41/1 PUSH_B_HEX=42/1 PUSH_W_DEC=43/2 "
                              "PUSH_W_HEX=44/2 PUSH_L_DEC=45/4 PUSH_L_HEX=46/4"},
      {OpcodeClass::BINARY,   "ADD=50/0 SUB=51/0 MUL=52/0 DIV=53/0 MOD=54/0 AND=56/0 OR=57/0 "
                              "XOR=58/0 SHR=5a/0 SHL=5b/0 LESS=5c/0 EQUAL=5d/0"},
      {OpcodeClass::UNARY,    "NEG=55/0 NOT=59/0"},
      {OpcodeClass::OUTPUT,   "OUT_BYTE=70/0 OUT_DEC=71/1 OUT_WORD_LH=72/0 OUT_WORD_HL=73/0 "
                              "OUT_LONG_LH=74/0 OUT_LONG_HL=75/0"},
      {OpcodeClass::LITERAL,  "LIT_STRING=7f/1 LIT_QUOTED=80/1 LIT_NAMED=81/1 LIT_DEC=82/1 "
                              "LIT_HEX=83/1 LIT_OCT=84/1 LIT_CTRL=85/1"},
  };
  // clang-format on
  size_t instructions = 0;
  for (const auto& group : classes) {
    std::istringstream rows(group.rows);
    // Extraction splits at blanks, so a row string continued on a second source line needs the
    // blank before its closing quote, or two rows would run together.
    for (std::string row; rows >> row;) {
      SCOPED_TRACE(row);
      ++instructions;
      // For "OLD_LH=12/2", `equals` is 6 and `slash` is 9: the name is the first 6 characters, the
      // opcode is the two hexadecimal digits 12, and the operand count is the decimal 2.
      const size_t equals = row.find('=');
      const size_t slash = row.find('/');
      const auto opcode = static_cast<uint8_t>(std::stoi(row.substr(equals + 1, 2), nullptr, 16));
      const InstructionInfo* info = FindInstruction(opcode);
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->name, row.substr(0, equals));
      EXPECT_EQ(ByteOf(info->opcode), opcode);
      EXPECT_EQ(info->operandBytes, std::stoi(row.substr(slash + 1)));
      EXPECT_EQ(info->kind, group.kind);
    }
  }
  // No instruction beyond these, and the rows stand in the order of their
  // opcodes.
  EXPECT_EQ(std::size(InstructionSet), instructions);
  // Strictly rising opcodes also rule out two rows with the same opcode.
  for (size_t i = 1; i < std::size(InstructionSet); ++i) {
    EXPECT_LT(ByteOf(InstructionSet[i - 1].opcode), ByteOf(InstructionSet[i].opcode)) << i;
  }
}

TEST(InstructionSetTest, EveryOtherByteIsNoOpcode) {
  int opcodes = 0;
  for (int byte = 0; byte < 256; ++byte) {
    // Five zero bytes cover the longest fixed operands, which are four, and give LIT_STRING a
    // count of 0. No opcode is cut short here, so a length of 0 can only mean that the byte is no
    // opcode.
    const std::vector<uint8_t> code = {static_cast<uint8_t>(byte), 0, 0, 0, 0, 0};
    if (FindInstruction(static_cast<uint8_t>(byte)) == nullptr) {
      EXPECT_EQ(InstructionLength(code, 0), 0u) << byte;
    } else {
      ++opcodes;
      EXPECT_GT(InstructionLength(code, 0), 0u) << byte;
    }
  }
  EXPECT_EQ(opcodes, 42);
  // The first and last byte of each gap between the opcode ranges, such as 0x02 and 0x0f between
  // REP and OLD_L.
  for (uint8_t byte :
       {0x02, 0x0f, 0x15, 0x20, 0x22, 0x3f, 0x47, 0x4f, 0x5e, 0x6f, 0x76, 0x7e, 0x86, 0xff}) {
    EXPECT_EQ(FindInstruction(byte), nullptr) << int{byte};
  }
}

TEST(InstructionSetTest, EachByteHasTheShapeOfItsRow) {
  for (int byte = 0; byte < 256; ++byte) {
    const InstructionShape shape = ShapeOf(static_cast<uint8_t>(byte));
    const InstructionInfo* info = FindInstruction(static_cast<uint8_t>(byte));
    if (info == nullptr) {
      EXPECT_EQ(shape.length, 0) << byte;
    } else {
      EXPECT_EQ(shape.kind, info->kind) << info->name;
      // For LIT_STRING this is 2, the opcode and its count byte; the characters that follow are
      // counted by InstructionLength alone.
      EXPECT_EQ(shape.length, 1 + info->operandBytes) << info->name;
    }
  }
}

TEST(InstructionSetTest, InstructionLengths) {
  struct {
    const char* label;
    CodeBytes code;
    size_t position;
    // 0 where no whole instruction stands at `position`. A string takes 2 bytes plus its count, so
    // a count of 3 needs 5 bytes, and with only 4 present the result is 0.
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
  // The instructions start at 0, 2, 4, 5, 8, 9, 10, 14, 16, 18 and 22. Some operands are 0x00, the
  // opcode of END, so a wrong step could show up as an extra name.
  const CodeBytes code = {PUSH_PARAM, 8,           PUSH_B_DEC, 2, MUL,  PUSH_W_DEC, 0x00,      0x01,
                          ADD,        OUT_WORD_LH, LIT_STRING, 2, 0x1b, '*',        LIT_NAMED, 27,
                          OLD_FACTOR, 3,           OLD_DEC,    3, 1,    0,          END};
  std::string opcodes;
  for (size_t at = 0; at < code.size();) {
    size_t length = InstructionLength(code, at);
    // A length of 0 would keep `at` in place and loop forever; a length above 0 also means that
    // the lookup below finds a row.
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
