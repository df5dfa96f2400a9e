#include "code/expression_printer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "code/instruction_set.h"
#include "code_bytes.h"
#include "test_support.h"

namespace pincomp {
namespace {

using enum Opcode;
using testing::CodeBytes;
using testing::ExactBytes;

struct Printed {
  std::string text;
  size_t end;  // where the run leaves the read position
};

// Prints the run at the start of `code`, held in storage that ends with its
// last byte; `ExprText` must give the same text.
Printed Print(const std::vector<uint8_t>& code) {
  const ExactBytes bytes(code);
  ExprPrinter printer;
  size_t position = 0;
  Printed printed{std::string(printer.Print(bytes.Span(), position)), position};
  EXPECT_EQ(ExprText(bytes.Span()), printed.text);
  return printed;
}

// The message with which the run of `code` ends the command (status 205).
std::string Failure(const std::vector<uint8_t>& code) {
  const ExactBytes bytes(code);
  ProgramExit exit = testing::ExpectExit([&] { ExprText(bytes.Span()); });
  EXPECT_EQ(exit.status, 205);
  return exit.text;
}

TEST(ExpressionPrinterTest, RunsComeBackInTheSyntaxThatCompilesToThem) {
  const struct {
    CodeBytes code;
    std::string text;
    size_t end;
  } cases[] = {
      // Output runs stop past their output instruction, the count of DEC
      // included; what follows is not read.
      {CodeBytes({PUSH_PARAM, 10, PUSH_B_DEC, 3, ADD, OUT_WORD_LH, LIT_DEC, 5}),
       "WORD_LH (pos_x+3)", 6},
      {CodeBytes({PUSH_PARAM, 1, OUT_DEC, 3, END}), "DEC3 res_x", 4},
      {CodeBytes({PUSH_B_DEC, 7, OUT_BYTE}), "BYTE 7", 3},
      {CodeBytes({PUSH_PARAM, 2, OUT_WORD_HL}), "WORD_HL res_y", 3},
      {CodeBytes({PUSH_PARAM, 3, OUT_LONG_LH}), "LONG_LH width", 3},
      {CodeBytes({PUSH_PARAM, 4, OUT_LONG_HL}), "LONG_HL height", 3},
      // An expression value ends at END, which stays unread.
      {CodeBytes({PUSH_PARAM, 14, PUSH_B_DEC, 2, ADD, END}), "(file_size+2)", 5},
      // Every operand name, lower-cased.
      {CodeBytes({PUSH_PARAM, 5,   PUSH_PARAM, 6,  ADD, PUSH_PARAM, 7,  ADD, PUSH_PARAM,
                  8,          ADD, PUSH_PARAM, 9,  ADD, PUSH_PARAM, 11, ADD, PUSH_PARAM,
                  12,         ADD, PUSH_PARAM, 13, ADD, PUSH_PARAM, 15, ADD, PUSH_PARAM,
                  16,         ADD, END}),
       "(one_lf+blank+max_lf+pixels+line_feed+checksum+form_feed+value+vmu+pos_y)", 29},
      // Constants in the base they were written in; only four decimal bytes
      // are signed.
      {CodeBytes({PUSH_B_DEC, 255, END}), "255", 2},
      {CodeBytes({PUSH_W_DEC, 0x00, 0x01, END}), "256", 3},
      {CodeBytes({PUSH_W_DEC, 0xff, 0xff, END}), "65535", 3},
      {CodeBytes({PUSH_L_DEC, 0xff, 0xff, 0xff, 0xff, END}), "-1", 5},
      {CodeBytes({PUSH_L_DEC, 0x70, 0x11, 0x01, 0x00, END}), "70000", 5},
      {CodeBytes({PUSH_B_HEX, 27, END}), "0x1b", 2},
      {CodeBytes({PUSH_W_HEX, 0x2c, 0x01, END}), "0x12c", 3},
      {CodeBytes({PUSH_L_HEX, 0xff, 0xff, 0xff, 0xff, END}), "0xffffffff", 5},
      {CodeBytes({PUSH_B_HEX, 0, END}), "0x0", 2},
      // Unary operators stand directly before their operand.
      {CodeBytes({PUSH_PARAM, 1, PUSH_PARAM, 2, ADD, NEG, END}), "-(res_x+res_y)", 6},
      {CodeBytes({PUSH_PARAM, 1, NEG, NEG, END}), "--res_x", 4},
      {CodeBytes({PUSH_PARAM, 1, NOT, END}), "~res_x", 3},
      {CodeBytes({PUSH_PARAM, 1, NEG, PUSH_PARAM, 2, SUB, END}), "(-res_x-res_y)", 6},
      {CodeBytes({PUSH_PARAM, 1, PUSH_PARAM, 2, NEG, SUB, END}), "(res_x--res_y)", 6},
      {CodeBytes({PUSH_PARAM, 1, NEG, PUSH_PARAM, 2, ADD, PUSH_B_DEC, 1, ADD, END}),
       "(-res_x+res_y+1)", 9},
      // A left-nested chain of one chaining operator shares its parentheses;
      // right operands, other operators, shifts and comparisons keep theirs.
      {CodeBytes({PUSH_PARAM, 1, PUSH_PARAM, 2, SUB, PUSH_PARAM, 3, SUB, END}),
       "(res_x-res_y-width)", 8},
      {CodeBytes({PUSH_PARAM, 1, PUSH_PARAM, 2, PUSH_PARAM, 3, SUB, SUB, END}),
       "(res_x-(res_y-width))", 8},
      {CodeBytes({PUSH_PARAM, 1, PUSH_B_DEC, 2, MUL, PUSH_B_DEC, 3, ADD, END}), "((res_x*2)+3)", 8},
      {CodeBytes({PUSH_PARAM, 1, PUSH_B_DEC, 8, SHR, PUSH_B_DEC, 1, SHR, END}), "((res_x>>8)>>1)",
       8},
      {CodeBytes({PUSH_PARAM, 1, PUSH_B_DEC, 8, SHL, PUSH_B_DEC, 1, SHL, END}), "((res_x<<8)<<1)",
       8},
      {CodeBytes({PUSH_PARAM, 1, PUSH_B_DEC, 8, LESS, PUSH_B_DEC, 1, EQUAL, END}), "((res_x<8)=1)",
       8},
      {CodeBytes({PUSH_PARAM, 1, PUSH_B_DEC, 2, MUL, PUSH_B_DEC, 3, MUL, END}), "(res_x*2*3)", 8},
      {CodeBytes({PUSH_PARAM, 1, PUSH_B_DEC, 2, DIV, PUSH_B_DEC, 3, DIV, END}), "(res_x/2/3)", 8},
      {CodeBytes({PUSH_PARAM, 1, PUSH_B_DEC, 2, MOD, PUSH_B_DEC, 3, MOD, END}), "(res_x%2%3)", 8},
      {CodeBytes({PUSH_PARAM, 1, PUSH_B_DEC, 2, AND, PUSH_B_DEC, 3, AND, END}), "(res_x&2&3)", 8},
      {CodeBytes({PUSH_PARAM, 1, PUSH_B_DEC, 2, OR, PUSH_B_DEC, 3, OR, END}), "(res_x|2|3)", 8},
      {CodeBytes({PUSH_PARAM, 1, PUSH_B_DEC, 2, XOR, PUSH_B_DEC, 3, XOR, END}), "(res_x^2^3)", 8},
      {CodeBytes({PUSH_PARAM, 13, PUSH_B_DEC, 8, SHR, PUSH_B_HEX, 0xff, AND, END}),
       "((value>>8)&0xff)", 8},
      // The run ends as soon as its stack is empty: an output takes the top
      // operand and the run goes on; at END the operands are popped one by
      // one, and the text of the run is the bottom one.
      {CodeBytes({PUSH_B_DEC, 1, PUSH_B_DEC, 2, OUT_BYTE, OUT_WORD_LH, LIT_DEC, 9}), "WORD_LH 1",
       6},
      {CodeBytes({PUSH_B_DEC, 1, PUSH_B_DEC, 2, END}), "1", 4},
  };
  for (const auto& c : cases) {
    Printed printed = Print(c.code);
    EXPECT_EQ(printed.text, c.text);
    EXPECT_EQ(printed.end, c.end) << c.text;
  }
}

// Constants of every push around the small values, which take their text
// from a table, as the formats they stand for give them: hexadecimal in
// lower case, only a four-byte decimal signed.
TEST(ExpressionPrinterTest, ConstantsAsPrintfGivesThem) {
  for (uint32_t value : {0u, 1u, 9u, 10u, 15u, 16u, 99u, 100u, 255u, 256u, 4095u, 65535u}) {
    char expected[96];
    std::snprintf(expected, sizeof expected, "(%u+0x%x)", value, value);
    const uint8_t low = static_cast<uint8_t>(value);
    const uint8_t high = static_cast<uint8_t>(value >> 8);
    if (value < 256) {
      EXPECT_EQ(Print(CodeBytes({PUSH_B_DEC, low, PUSH_B_HEX, low, ADD, END})).text, expected);
    }
    EXPECT_EQ(Print(CodeBytes({PUSH_W_DEC, low, high, PUSH_W_HEX, low, high, ADD, END})).text,
              expected);
    EXPECT_EQ(
        Print(CodeBytes({PUSH_L_DEC, low, high, 0, 0, PUSH_L_HEX, low, high, 0, 0, ADD, END})).text,
        expected);
  }
  EXPECT_EQ(Print(CodeBytes({PUSH_L_DEC, 0xff, 0xff, 0xff, 0xff, PUSH_L_HEX, 0xff, 0xff, 0xff, 0xff,
                             ADD, END}))
                .text,
            "(-1+0xffffffff)");
  EXPECT_EQ(Print(CodeBytes({PUSH_L_DEC, 0, 0, 0, 0x80, END})).text, "-2147483648");
}

TEST(ExpressionPrinterTest, DeepNestingGrowsTheStack) {
  // Each level of (x-(x-(...))) keeps one operand waiting.
  constexpr int kLevels = 5000;
  CodeBytes code;
  std::string text = "pos_x";
  for (int i = 0; i < kLevels; ++i) {
    code.insert(code.end(), {ByteOf(PUSH_PARAM), 10});
    if (i > 0) text = "(pos_x-" + text + ")";
  }
  code.insert(code.end(), kLevels - 1, ByteOf(SUB));
  code.push_back(ByteOf(OUT_BYTE));
  Printed printed = Print(code);
  EXPECT_EQ(printed.text, "BYTE " + text);
  EXPECT_EQ(printed.end, code.size());
}

// An output on the last byte of the bytes (an old code field is filled to
// its end) is read no further than its own operands: when it takes the last
// operand the run ends there, and when it leaves one waiting the run passes
// the end of its bytes.
TEST(ExpressionPrinterTest, AnOutputOnTheLastByteReadsNothingPastIt) {
  const struct {
    Opcode output;
    int digits;  // the digit count of DEC; -1 for an output without one
    std::string text;
  } cases[] = {
      {OUT_BYTE, -1, "BYTE pos_x"},       {OUT_WORD_LH, -1, "WORD_LH pos_x"},
      {OUT_WORD_HL, -1, "WORD_HL pos_x"}, {OUT_LONG_LH, -1, "LONG_LH pos_x"},
      {OUT_LONG_HL, -1, "LONG_HL pos_x"}, {OUT_DEC, 3, "DEC3 pos_x"},
  };
  for (const auto& c : cases) {
    CodeBytes last{PUSH_PARAM, 10, c.output};
    if (c.digits >= 0) last.Add({c.digits});
    const Printed printed = Print(last);
    EXPECT_EQ(printed.text, c.text);
    EXPECT_EQ(printed.end, last.size()) << c.text;

    CodeBytes waiting{PUSH_PARAM, 10, PUSH_PARAM, 10, c.output};
    if (c.digits >= 0) waiting.Add({c.digits});
    EXPECT_EQ(Failure(waiting), "*** Invalid DOT file (case 4)\n") << c.text;
  }
}

TEST(ExpressionPrinterTest, DamagedRunsEndTheProgram) {
  const std::string kCase3 = "*** Invalid DOT file (case 3)\n";
  const std::string kCase4 = "*** Invalid DOT file (case 4)\n";
  const struct {
    CodeBytes code;
    std::string message;
  } cases[] = {
      // A parameter without a name.
      {CodeBytes({PUSH_PARAM, 0, OUT_BYTE}), kCase3},
      {CodeBytes({PUSH_PARAM, 17, OUT_BYTE}), kCase3},
      {CodeBytes({PUSH_PARAM, 1, PUSH_PARAM, 255, ADD, END}), kCase3},
      // Bytes that are no opcode, and opcodes that stand only at item level.
      {CodeBytes({PUSH_PARAM, 1, 0x47}), kCase4},
      {CodeBytes({PUSH_PARAM, 1, 0x60}), kCase4},
      {CodeBytes({PUSH_PARAM, 1, 0xff}), kCase4},
      {CodeBytes({PUSH_PARAM, 1, REP, 0, END}), kCase4},
      {CodeBytes({PUSH_PARAM, 1, OLD_L, 0, END}), kCase4},
      {CodeBytes({PUSH_PARAM, 1, OLD_FACTOR, 2, END}), kCase4},
      {CodeBytes({PUSH_PARAM, 1, LIT_DEC, 5, END}), kCase4},
      {CodeBytes({PUSH_PARAM, 1, LIT_STRING, 0, END}), kCase4},
      // An operator without its two operands.
      {CodeBytes({PUSH_PARAM, 1, ADD, END}), kCase4},
      {CodeBytes({PUSH_PARAM, 1, PUSH_PARAM, 2, ADD, EQUAL, OUT_BYTE}), kCase4},
      // A run that passes the end of its bytes: no END, or an instruction
      // whose operands are cut off.
      {CodeBytes({PUSH_PARAM, 1}), kCase4},
      {CodeBytes({PUSH_PARAM, 1, PUSH_PARAM, 2, ADD}), kCase4},
      {CodeBytes({PUSH_PARAM}), kCase4},
      {CodeBytes({PUSH_W_DEC, 1}), kCase4},
      {CodeBytes({PUSH_L_HEX, 1, 2, 3}), kCase4},
      {CodeBytes({PUSH_PARAM, 1, OUT_DEC}), kCase4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Failure(c.code), c.message) << ::testing::PrintToString(c.code);
  }
}

}  // namespace
}  // namespace pincomp
