#include "code/expression_compiler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "code/code_emitter.h"
#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "code_bytes.h"
#include "driver/line_reader.h"
#include "model/pool.h"
#include "test_support.h"

namespace pincomp {
namespace {

using enum Opcode;
using Bytes = testing::CodeBytes;

// The line that the messages name.
constexpr int32_t LINE = 7;

// `text` as the only thing on line LINE of the input, with the read
// position at its start, and the pool that its code goes to.
class Operand {
 public:
  explicit Operand(const std::string& text) : input_(std::string(LINE - 1, '\n') + text) {
    while (input_.lines.LineNo() < LINE) input_.lines.ReadLine();
    input_.lines.SetScan(input_.lines.Line().c_str());
  }
  // An operand is no whole sequence: the bytes that the emitter wrote into
  // the pool's room are counted in the pool when the emitter goes.
  void Compile() {
    CodeEmitter emitter(pool_);
    CompileExpression(input_.lines, emitter);
  }
  Bytes Code() const { return Bytes(pool_.Data(), pool_.Data() + pool_.Used()); }
  std::string Rest() const { return input_.lines.Scan(); }

 private:
  testing::TextInput input_;
  Pool pool_;
};

// Compiles one operand from `text`; returns the code and what is left of
// the line after it.
std::pair<Bytes, std::string> Compile(const std::string& text) {
  Operand operand(text);
  operand.Compile();
  return {operand.Code(), operand.Rest()};
}

// The message with which compiling `text` ends the command (status 3
// expected).
std::string Error(const std::string& text) {
  Operand operand(text);
  ProgramExit exit = testing::ExpectExit([&] { operand.Compile(); });
  EXPECT_EQ(exit.status, 3) << text;
  return exit.text;
}

std::string InLine(const std::string& message) {
  return "*** " + message + " in line " + std::to_string(LINE) + "\n";
}

TEST(ExpressionCompilerTest, CompilesOperands) {
  struct {
    std::string source;
    Bytes code;
    std::string rest = "";
  } cases[] = {
      {"RES_X", {PUSH_PARAM, 1}},
      {"pos_x", {PUSH_PARAM, 10}},
      {"Form_Feed", {PUSH_PARAM, 12}},
      {"CHECKSUM", {PUSH_PARAM, 11}},
      {"POS_Y", {PUSH_PARAM, 16}},
      {" \tVMU)", {PUSH_PARAM, 15}, ")"},
      {"-5", {PUSH_B_DEC, 5, NEG}},
      {"- - 5", {PUSH_B_DEC, 5, NEG, NEG}},
      {"~(WIDTH)", {PUSH_PARAM, 3, NOT}},
      {"0x12c", {PUSH_W_HEX, 0x2C, 0x01}},
      {"0xFF", {PUSH_B_HEX, 0xFF}},
      {"70000", {PUSH_L_DEC, 0x70, 0x11, 0x01, 0x00}},
      {"010", {PUSH_B_DEC, 10}},
      {"0000000000000000000000000000000000000001", {PUSH_B_DEC, 1}},
      {"255", {PUSH_B_DEC, 255}},
      {"256", {PUSH_W_DEC, 0x00, 0x01}},
      {"65535", {PUSH_W_DEC, 0xFF, 0xFF}},
      {"65536", {PUSH_L_DEC, 0x00, 0x00, 0x01, 0x00}},
      {"2147483647", {PUSH_L_DEC, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"0xffffffff", {PUSH_L_HEX, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"0x", {PUSH_B_HEX, 0}},
      // Only a lower-case x makes a hex number.
      {"0X10", {PUSH_B_DEC, 0}, "X10"},
      // The operand ends where its own characters end; the caller judges
      // what follows.
      {"RES_X+1", {PUSH_PARAM, 1}, "+1"},
      {"12ab", {PUSH_B_DEC, 12}, "ab"},
      {"(5) x", {PUSH_B_DEC, 5}, " x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Compile(c.source), std::make_pair(c.code, c.rest)) << c.source;
  }
}

TEST(ExpressionCompilerTest, CompilesGroups) {
  struct {
    std::string source;
    Bytes code;
  } cases[] = {
      {"(RES_X / 10)", {PUSH_PARAM, 1, PUSH_B_DEC, 10, DIV}},
      {"(POS_X * 3 * 2)", {PUSH_PARAM, 10, PUSH_B_DEC, 3, MUL, PUSH_B_DEC, 2, MUL}},
      {"((VALUE >> 8) & 0xff)", {PUSH_PARAM, 13, PUSH_B_DEC, 8, SHR, PUSH_B_HEX, 0xFF, AND}},
      {"(RES_X + (RES_Y * 2))", {PUSH_PARAM, 1, PUSH_PARAM, 2, PUSH_B_DEC, 2, MUL, ADD}},
      // Operators associate to the left.
      {"(1 - 2 - 3)", {PUSH_B_DEC, 1, PUSH_B_DEC, 2, SUB, PUSH_B_DEC, 3, SUB}},
      {"(-1 - -2)", {PUSH_B_DEC, 1, NEG, PUSH_B_DEC, 2, NEG, SUB}},
      {"(1+2)", {PUSH_B_DEC, 1, PUSH_B_DEC, 2, ADD}},
      {"(1%2)", {PUSH_B_DEC, 1, PUSH_B_DEC, 2, MOD}},
      {"(1|2)", {PUSH_B_DEC, 1, PUSH_B_DEC, 2, OR}},
      {"(1^2)", {PUSH_B_DEC, 1, PUSH_B_DEC, 2, XOR}},
      {"(1<<2)", {PUSH_B_DEC, 1, PUSH_B_DEC, 2, SHL}},
      {"(1<2)", {PUSH_B_DEC, 1, PUSH_B_DEC, 2, LESS}},
      {"(1=2)", {PUSH_B_DEC, 1, PUSH_B_DEC, 2, EQUAL}},
      {"(\t1\t>>\t2\t)", {PUSH_B_DEC, 1, PUSH_B_DEC, 2, SHR}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Compile(c.source), std::make_pair(c.code, std::string())) << c.source;
  }
}

// Every operator reads back from the text that OperatorText gives for its
// opcode, as a decompiled expression is read again; a CHAIN operator may
// follow itself in a group, a PAIR operator may not, and no operator's text
// is hidden by another that the compiler tries first.
TEST(ExpressionCompilerTest, EveryOperatorReadsBackFromItsText) {
  // The code of `text`, which must be read whole.
  auto whole = [](const std::string& text) {
    auto [code, rest] = Compile(text);
    EXPECT_EQ(rest, "") << text;
    return code;
  };
  for (const OperatorRow* row = Operators; row->text != nullptr; ++row) {
    const char* text = OperatorText(row->opcode);
    ASSERT_NE(text, nullptr);
    SCOPED_TRACE(text);
    EXPECT_EQ(FindOperator(row->opcode), row);
    const std::string op = text;
    if (row->use == OperatorUse::PREFIX) {
      EXPECT_EQ(whole(op + "RES_X"), Bytes({PUSH_PARAM, 1, row->opcode}));
      continue;
    }
    EXPECT_EQ(MatchGroupOperator((op + " 1").c_str()), row);
    EXPECT_EQ(MatchGroupOperator((op + "-1").c_str()), row);
    EXPECT_EQ(whole("(RES_X " + op + " 2)"), Bytes({PUSH_PARAM, 1, PUSH_B_DEC, 2, row->opcode}));
    EXPECT_EQ(whole("(RES_X" + op + "-2)"),
              Bytes({PUSH_PARAM, 1, PUSH_B_DEC, 2, NEG, row->opcode}));
    const std::string three = "(RES_X " + op + " 2 " + op + " 3)";
    if (row->use == OperatorUse::CHAIN) {
      EXPECT_EQ(whole(three),
                Bytes({PUSH_PARAM, 1, PUSH_B_DEC, 2, row->opcode, PUSH_B_DEC, 3, row->opcode}));
    } else {
      EXPECT_EQ(Error(three), InLine("Parentheses required"));
    }
  }
}

TEST(ExpressionCompilerTest, RefusesFaultyExpressions) {
  struct {
    std::string source;
    std::string message;
  } cases[] = {
      {"", "Missing operand"},
      {" \t", "Missing operand"},
      {"-", "Missing operand"},
      {"(", "Missing operand"},
      {"(1 +", "Missing operand"},
      {"FOO", "Invalid operand"},
      {"RES_Z", "Invalid operand"},
      // Longer than every operand name, and longer than a name is read.
      {"LINE_FEEDS", "Invalid operand"},
      {"POS_X" + std::string(30, '_'), "Invalid operand"},
      {")", "Invalid operand"},
      {"()", "Invalid operand"},
      {"+1", "Invalid operand"},
      {"\"A\"", "Invalid operand"},
      {"(1 <= 2)", "Invalid operand"},
      {"2147483648", "Invalid number"},
      {"0x100000000", "Invalid number"},
      {"1234567890123456789012345678901234567890", "Invalid number"},
      {"0x" + std::string(40, 'f'), "Invalid number"},
      {"(1 + 2", "Invalid operator or missing `)'"},
      {"(VALUE > 1)", "Invalid operator or missing `)'"},
      {"(1 2)", "Invalid operator or missing `)'"},
      {"(RES_X + RES_Y * 2)", "Wrong operator or missing `)'"},
      {"(VALUE = 1 + 2)", "Wrong operator or missing `)'"},
      {"(VALUE >> 8 >> 1)", "Parentheses required"},
      {"(1 << 2 << 3)", "Parentheses required"},
      {"(1 < 2 < 3)", "Parentheses required"},
      {"(1 = 2 = 3)", "Parentheses required"},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.source), InLine(c.message)) << c.source;
}

TEST(ExpressionCompilerTest, NestsAsDeepAsTheLimit) {
  int limit = MAX_EXPRESSION_DEPTH;
  std::string groups = std::string(limit, '(') + "1" + std::string(limit, ')');
  EXPECT_EQ(Compile(groups), std::make_pair(Bytes{PUSH_B_DEC, 1}, std::string()));

  Bytes negations{PUSH_B_DEC, 5};
  negations.insert(negations.end(), limit, ByteOf(NEG));
  EXPECT_EQ(Compile(std::string(limit, '-') + "5"), std::make_pair(negations, std::string()));

  // A unary operator and a group each count as a level.
  std::string mixed;
  for (int i = 0; i < limit / 2; ++i) mixed += "~(";
  mixed += "1" + std::string(limit / 2, ')');
  Bytes complements{PUSH_B_DEC, 1};
  complements.insert(complements.end(), limit / 2, ByteOf(NOT));
  EXPECT_EQ(Compile(mixed), std::make_pair(complements, std::string()));
}

TEST(ExpressionCompilerTest, RefusesDeeperNesting) {
  std::string deep = InLine("Expression nested too deeply");
  int limit = MAX_EXPRESSION_DEPTH;
  EXPECT_EQ(Error(std::string(limit + 1, '(') + "1" + std::string(limit + 1, ')')), deep);
  EXPECT_EQ(Error(std::string(limit + 1, '-') + "1"), deep);
  EXPECT_EQ(Error("-" + std::string(limit, '(') + "1" + std::string(limit, ')')), deep);
  // Depth is checked as the operand is read, before its end is looked for.
  EXPECT_EQ(Error(std::string(100000, '(')), deep);
  EXPECT_EQ(Error(std::string(100000, '~') + "1"), deep);
}

}  // namespace
}  // namespace pincomp
