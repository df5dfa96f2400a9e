#include "code/code_compiler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "code/code_emitter.h"
#include "code/code_printer.h"
#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "code_bytes.h"
#include "driver/in_stream.h"
#include "driver/line_reader.h"
#include "model/name_table.h"
#include "model/pool.h"
#include "test_support.h"

namespace pincomp {
namespace {

using enum Opcode;
using Bytes = testing::CodeBytes;

// The lines of `text` (separated by LF), the first one read, with the read
// position at its start, and the pool that the compiled code goes to: the
// compiler's view of a sequence that starts at that line.
class Source {
 public:
  explicit Source(const std::string& text, int implicit_param = 0)
      : input_(text), implicit_param_(implicit_param) {
    input_.lines.ReadLine();
    input_.lines.SetScan(input_.lines.Line().c_str());
  }

  // Compiles the sequence at the read position into the pool.
  void Compile(PoolRef* ref) {
    CompileCodeSequence({input_.lines, emitter_, implicit_param_}, ref);
  }
  // Reads the next line and puts the read position at its start.
  void NextLine() {
    input_.lines.ReadLine();
    input_.lines.SetScan(input_.lines.Line().c_str());
  }
  bool ScanAtLineEnd() const {
    const std::string& line = input_.lines.Line();
    return input_.lines.Scan() == line.c_str() + line.size();
  }
  int32_t LineNo() const { return input_.lines.LineNo(); }
  const Pool& CodePool() const { return pool_; }
  Bytes Code() const { return Bytes(pool_.Data(), pool_.Data() + pool_.Used()); }

 private:
  testing::TextInput input_;
  Pool pool_;
  CodeEmitter emitter_{pool_};
  int implicit_param_;
};

// Compiles the sequence that starts at the first line of `text` into an
// empty pool; returns its bytes, after checking what the compiler leaves.
// Sets `line_no` (if given) to the lines read.
Bytes Compile(const std::string& text, int implicit_param = 0, int32_t* line_no = nullptr) {
  Source source(text, implicit_param);
  PoolRef ref{1, 1};
  source.Compile(&ref);
  EXPECT_EQ(ref.offset, 0) << text;
  EXPECT_EQ(ref.length, source.CodePool().Used()) << text;
  EXPECT_TRUE(source.ScanAtLineEnd()) << text;
  if (line_no != nullptr) *line_no = source.LineNo();
  return source.Code();
}

// The text with which compiling `text` ends the command (status 3 expected).
std::string Error(const std::string& text, int implicit_param = 0) {
  Source source(text, implicit_param);
  ProgramExit exit = testing::ExpectExit([&] {
    PoolRef ref;
    source.Compile(&ref);
  });
  EXPECT_EQ(exit.status, 3) << text;
  return exit.text;
}

std::string Message(const std::string& message) {
  return "*** " + message + "\n";
}

// The LIT_STRING items that hold `length` bytes of `c`.
Bytes StringItems(const std::vector<int>& lengths, char c) {
  Bytes code;
  for (int length : lengths) {
    code.push_back(ByteOf(LIT_STRING));
    code.push_back(static_cast<uint8_t>(length));
    code.insert(code.end(), length, static_cast<uint8_t>(c));
  }
  return code;
}

TEST(CodeCompilerTest, CompilesTheWorkedExampleAfterWhatThePoolHolds) {
  Source source("ESC \"*\" 1 WORD_LH (PIXELS) LF\nlf");
  PoolRef first;
  source.Compile(&first);
  Bytes expected{LIT_NAMED,  27, LIT_STRING,  1,         '*', LIT_DEC, 1,
                 PUSH_PARAM, 8,  OUT_WORD_LH, LIT_NAMED, 10,  END};
  EXPECT_EQ(source.Code(), expected);
  EXPECT_EQ(first.length, 13);
  EXPECT_EQ(first.offset, 0);

  source.NextLine();
  PoolRef second;
  source.Compile(&second);
  EXPECT_EQ(second.length, 3);
  EXPECT_EQ(second.offset, 13);
}

TEST(CodeCompilerTest, CompilesLiteralItems) {
  struct {
    std::string source;
    Bytes code;
  } cases[] = {
      {"", {END}},
      {" \t ", {END}},
      {"esc lf", {LIT_NAMED, 27, LIT_NAMED, 10, END}},
      {"\tESC\t\tLF\t", {LIT_NAMED, 27, LIT_NAMED, 10, END}},
      {"TAB HT nul Del us",
       {LIT_NAMED, 9, LIT_NAMED, 9, LIT_NAMED, 0, LIT_NAMED, 127, LIT_NAMED, 31, END}},
      {"\"esc\"", {LIT_STRING, 3, 'e', 's', 'c', END}},
      {"\"\"", {LIT_STRING, 0, END}},
      {"\"a 'b\t\"", {LIT_STRING, 5, 'a', ' ', '\'', 'b', '\t', END}},
      {"\"\xE4\"", {LIT_STRING, 1, 0xE4, END}},
      {"'a '' '  '\"", {LIT_QUOTED, 'a', LIT_QUOTED, '\'', LIT_QUOTED, ' ', LIT_QUOTED, '"', END}},
      {"255 0377 0xff", {LIT_DEC, 255, LIT_OCT, 255, LIT_HEX, 255, END}},
      {"0 00 0x 0xFF 0x0A", {LIT_DEC, 0, LIT_OCT, 0, LIT_HEX, 0, LIT_HEX, 255, LIT_HEX, 10, END}},
      {"000000000000000000000000000001", {LIT_OCT, 1, END}},
      {"^@ ^A ^a ^[ ^_ ^z",
       {LIT_CTRL, 0, LIT_CTRL, 1, LIT_CTRL, 1, LIT_CTRL, 27, LIT_CTRL, 31, LIT_CTRL, 26, END}},
      {"REP1 rep256 REP01", {REP, 0, REP, 255, REP, 0, END}},
  };
  for (const auto& c : cases) EXPECT_EQ(Compile(c.source), c.code) << c.source;
}

TEST(CodeCompilerTest, CompilesOutputsOfExpressions) {
  struct {
    std::string source;
    Bytes code;
  } cases[] = {
      {"BYTE RES_X", {PUSH_PARAM, 1, OUT_BYTE, END}},
      {"byte\tres_x", {PUSH_PARAM, 1, OUT_BYTE, END}},
      {"WORD_LH 300", {PUSH_W_DEC, 0x2C, 0x01, OUT_WORD_LH, END}},
      {"WORD_HL (POS_X * 2)", {PUSH_PARAM, 10, PUSH_B_DEC, 2, MUL, OUT_WORD_HL, END}},
      {"LONG_LH 70000", {PUSH_L_DEC, 0x70, 0x11, 0x01, 0x00, OUT_LONG_LH, END}},
      {"LONG_HL -1", {PUSH_B_DEC, 1, NEG, OUT_LONG_HL, END}},
      {"DEC3 (VALUE / 10) CR",
       {PUSH_PARAM, 13, PUSH_B_DEC, 10, DIV, OUT_DEC, 3, LIT_NAMED, 13, END}},
      {"dec9 0x10", {PUSH_B_HEX, 16, OUT_DEC, 9, END}},
      {"DEC1 pixels", {PUSH_PARAM, 8, OUT_DEC, 1, END}},
  };
  for (const auto& c : cases) EXPECT_EQ(Compile(c.source), c.code) << c.source;
}

TEST(CodeCompilerTest, CompilesPositionReferences) {
  constexpr int P = 9;
  struct {
    std::string source;
    Bytes code;
  } cases[] = {
      {"L+0", {PUSH_PARAM, P, OUT_BYTE, END}},
      {"L+", {PUSH_PARAM, P, OUT_BYTE, END}},
      {"l-0", {PUSH_PARAM, P, OUT_BYTE, END}},
      {"L+255", {PUSH_PARAM, P, PUSH_B_DEC, 255, ADD, OUT_BYTE, END}},
      {"L*2+1", {PUSH_PARAM, P, PUSH_B_DEC, 2, MUL, PUSH_B_DEC, 1, ADD, OUT_BYTE, END}},
      {"H+0", {PUSH_PARAM, P, PUSH_B_DEC, 8, SHR, OUT_BYTE, END}},
      {"H*2-3",
       {PUSH_PARAM, P, PUSH_B_DEC, 2, MUL, PUSH_B_DEC, 3, SUB, PUSH_B_DEC, 8, SHR, OUT_BYTE, END}},
      {"LH+300", {PUSH_PARAM, P, PUSH_W_DEC, 0x2C, 0x01, ADD, OUT_WORD_LH, END}},
      {"LH+256", {PUSH_PARAM, P, PUSH_W_DEC, 0x00, 0x01, ADD, OUT_WORD_LH, END}},
      {"LH*255-0", {PUSH_PARAM, P, PUSH_B_DEC, 255, MUL, OUT_WORD_LH, END}},
      {"HL-65535", {PUSH_PARAM, P, PUSH_W_DEC, 0xFF, 0xFF, SUB, OUT_WORD_HL, END}},
      {"HL+7", {PUSH_PARAM, P, PUSH_B_DEC, 7, ADD, OUT_WORD_HL, END}},
      {"D3+0", {PUSH_PARAM, P, OUT_DEC, 3, END}},
      {"d9*3-1000",
       {PUSH_PARAM, P, PUSH_B_DEC, 3, MUL, PUSH_W_DEC, 0xE8, 0x03, SUB, OUT_DEC, 9, END}},
      {"ESC D1+1 CR",
       {LIT_NAMED, 27, PUSH_PARAM, P, PUSH_B_DEC, 1, ADD, OUT_DEC, 1, LIT_NAMED, 13, END}},
  };
  for (const auto& c : cases) EXPECT_EQ(Compile(c.source, P), c.code) << c.source;
}

TEST(CodeCompilerTest, SplitsLongStringsIntoFullItems) {
  struct {
    int length;
    std::vector<int> items;
  } cases[] = {
      {255, {255}},
      {256, {255, 1}},
      {510, {255, 255}},
      {600, {255, 255, 90}},
  };
  for (const auto& c : cases) {
    Bytes expected = StringItems(c.items, 'x');
    expected.Add({LIT_NAMED, 10, END});
    EXPECT_EQ(Compile("\"" + std::string(c.length, 'x') + "\" LF"), expected) << c.length;
  }
}

TEST(CodeCompilerTest, RefusesFaultyItems) {
  std::string long_word(150, 'a');
  struct {
    std::string source;
    std::string message;
  } cases[] = {
      {"\"abc", "Missing quote in line 1"},
      {"ESC \"", "Missing quote in line 1"},
      {"'", "No character after quote at end of line 1"},
      {"ESC '", "No character after quote at end of line 1"},
      {"256", "Invalid number in line 1"},
      {"0400", "Invalid number in line 1"},
      {"0x100", "Invalid number in line 1"},
      {"08", "Invalid number in line 1"},
      {"27x", "Invalid number in line 1"},
      {"0X10", "Invalid number in line 1"},
      {"0xg", "Invalid number in line 1"},
      {"1,2", "Invalid number in line 1"},
      {"99999999999999999999999999999999999999", "Invalid number in line 1"},
      {"\"abc\"x", "Missing delimiter in line 1"},
      {"'ab", "Missing delimiter in line 1"},
      {"^AB", "Missing delimiter in line 1"},
      {"BYTE RES_X+1", "Missing delimiter in line 1"},
      {"BYTE (RES_X),", "Missing delimiter in line 1"},
      {"^?", "Invalid control character in line 1"},
      {"^`", "Invalid control character in line 1"},
      {"^{", "Invalid control character in line 1"},
      {"^", "Invalid control character in line 1"},
      {"^\xC1", "Invalid control character in line 1"},
      {"BYTE(RES_X)", "Unknown command (BYTE(RES_X)) in line 1"},
      {"DEC0 1", "Unknown command (DEC0) in line 1"},
      {"DEC10 1", "Unknown command (DEC10) in line 1"},
      {"esc foo", "Unknown command (FOO) in line 1"},
      // A byte above 127 is no letter of a name, whatever its low seven bits.
      {"\xC5SC", "Unknown command (\xC5SC) in line 1"},
      {"ES\xC3 LF", "Unknown command (ES\xC3) in line 1"},
      {"ESC\x7F", "Unknown command (ESC\x7F) in line 1"},
      {"*", "Unknown command (*) in line 1"},
      {long_word, "Unknown command (" + std::string(99, 'A') + ") in line 1"},
      {"BYTE", "Missing operand in line 1"},
      {"DEC2 \t", "Missing operand in line 1"},
      {"BYTE foo", "Invalid operand in line 1"},
      {"WORD_LH (1 + 2 * 3)", "Wrong operator or missing `)' in line 1"},
      {"REP0", "Invalid REP in line 1"},
      {"REP257", "Invalid REP in line 1"},
      {"REP", "Invalid REP in line 1"},
      {"REPEAT", "Invalid REP in line 1"},
      {"REP2X", "Invalid REP in line 1"},
      {"REP-1", "Invalid REP in line 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.source), Message(c.message)) << c.source;
}

TEST(CodeCompilerTest, RefusesFaultyPositionReferences) {
  std::string zeros_word = "L+" + std::string(98, '0');  // 100 characters
  struct {
    std::string source;
    std::string message;
  } cases[] = {
      {"L", "Unknown command (L) in line 1"},
      {"LH", "Unknown command (LH) in line 1"},
      {"D1", "Unknown command (D1) in line 1"},
      {"D0+1", "Unknown command (D0+1) in line 1"},
      {"LF+1", "Unknown command (LF+1) in line 1"},
      {"L*1+0", "Invalid factor in line 1"},
      {"L*2", "Invalid factor in line 1"},
      {"L*256+0", "Invalid factor in line 1"},
      {"L*+1", "Invalid factor in line 1"},
      {"H*2x+1", "Invalid factor in line 1"},
      {"L*99999999999999999999+1", "Invalid factor in line 1"},
      {"L+256", "Invalid offset in line 1"},
      {"H-256", "Invalid offset in line 1"},
      {"LH+65536", "Invalid offset in line 1"},
      {"D2-99999999999999999999", "Invalid offset in line 1"},
      {"L+1x", "Invalid offset in line 1"},
      {"L+-1", "Invalid offset in line 1"},
      {"L*2+1*2", "Invalid offset in line 1"},
      // The word is cut to 99 characters, so the cursor stops inside it.
      {zeros_word, "Missing delimiter in line 1"},
      {"REP" + std::string(95, '0') + "3" + std::string(21, '0'), "Missing delimiter in line 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.source, 9), Message(c.message)) << c.source;

  // Without an implicit parameter no reference can stand, whatever follows
  // its name; this message names no line.
  for (const char* source : {"L+0", "ESC LH*1+0", "d4-70000"}) {
    EXPECT_EQ(Error(source, 0), Message("No parameter available here")) << source;
  }
}

TEST(CodeCompilerTest, ContinuesOnTheNextLine) {
  struct {
    std::string input;
    Bytes code;
    int32_t line_no;  // after the sequence
  } cases[] = {
      {"ESC \\\nLF\nCR", {LIT_NAMED, 27, LIT_NAMED, 10, END}, 2},
      {"ESC \\\n\\\n  LF \\\n\tCR", {LIT_NAMED, 27, LIT_NAMED, 10, LIT_NAMED, 13, END}, 4},
      // Blank lines are not skipped: the sequence ends there.
      {"ESC \\\n\nLF", {LIT_NAMED, 27, END}, 2},
      // At the end of the input the sequence ends.
      {"ESC \\", {LIT_NAMED, 27, END}, 2},
      {"ESC \\\nLF \\\n", {LIT_NAMED, 27, LIT_NAMED, 10, END}, 3},
      {"ESC\t\\\r\nLF", {LIT_NAMED, 27, LIT_NAMED, 10, END}, 2},
  };
  for (const auto& c : cases) {
    int32_t line_no = 0;
    EXPECT_EQ(Compile(c.input, 0, &line_no), c.code) << c.input;
    EXPECT_EQ(line_no, c.line_no) << c.input;
  }
}

TEST(CodeCompilerTest, ReportsErrorsOfContinuationLinesWithTheirNumber) {
  struct {
    std::string input;
    std::string message;
  } cases[] = {
      {"ESC \\\n256", "Invalid number in line 2"},
      {"ESC \\\n* no comment here", "Unknown command (*) in line 2"},
      {"ESC \\\nLF \\\nBYTE", "Missing operand in line 3"},
      // A backslash is a continuation only as the line's last character.
      {"ESC\\\nLF", "Unknown command (ESC\\) in line 1"},
      {"\\ ESC", "Unknown command (\\) in line 1"},
      {"ESC \\ \nLF", "Unknown command (\\) in line 1"},
      // An expression is read from its own line only.
      {"BYTE \\\n(RES_X)", "Invalid operand in line 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.input), Message(c.message)) << c.input;
}

TEST(CodeCompilerTest, CopiesWords) {
  struct {
    std::string source;
    size_t size;
    std::string word;
  } cases[] = {
      {"esc lf", 100, "ESC"},
      {"Word_lh\t(1)", 100, "WORD_LH"},
      {"\xe4x", 100, "\xe4X"},
      {"", 100, ""},
      {" esc", 100, ""},
      {"abcdef", 4, "ABC"},
      {std::string(150, 'a'), 100, std::string(99, 'A')},
  };
  for (const auto& c : cases) {
    std::vector<char> dest(c.size, '#');
    size_t length = CopyWord(dest.data(), c.size, c.source.c_str());
    EXPECT_EQ(std::string(dest.data()), c.word) << c.source;
    EXPECT_EQ(length, c.word.size()) << c.source;
  }
}

TEST(CodeCompilerTest, MatchesReferenceNamesOnlyBeforeASignOrFactor) {
  struct {
    const char* word;
    const char* name;
    bool matches;
  } cases[] = {
      {"L+0", "L", true},   {"L-", "L", true},   {"L*2+1", "L", true},
      {"D3+0", "D3", true}, {"L", "L", false},   {"LH+1", "L", false},
      {"LF", "L", false},   {"H+1", "L", false}, {"", "L", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchRefName(c.word, c.name), c.matches) << c.word << " " << c.name;
  }
}

// The opcodes of `code`, stepped over with the instruction set's lengths;
// fails when an instruction does not end inside the code or the last one is
// not the END on the code's last byte.
std::vector<Opcode> StepOver(const Bytes& code) {
  std::vector<Opcode> opcodes;
  for (size_t at = 0; at < code.size();) {
    size_t length = InstructionLength(code, at);
    if (length == 0) {
      ADD_FAILURE() << "no instruction at " << at;
      break;
    }
    opcodes.push_back(static_cast<Opcode>(code[at]));
    at += length;
  }
  EXPECT_TRUE(!opcodes.empty() && opcodes.back() == END);
  return opcodes;
}

// A code sequence that uses every word of the vocabulary tables: each
// control-character name, output word, operand name, operator and position
// reference, every literal notation and each width of push.
std::string EveryWord() {
  std::string source = "\"ab\" 'c 27 0x1b 033 ^A REP2";
  for (const NameTableRow* row = ControlCharNames; row->name != nullptr; ++row) {
    source += std::string(" ") + row->name;
  }
  for (const NameTableRow* row = OutputKeywords; row->name != nullptr; ++row) {
    source += std::string(" ") + row->name + " 1";
  }
  source += " DEC3 1";
  for (const NameTableRow* row = OperandNames; row->name != nullptr; ++row) {
    source += std::string(" BYTE (") + row->name + ")";
  }
  for (const OperatorRow* row = Operators; row->text != nullptr; ++row) {
    source += row->use == OperatorUse::PREFIX ? std::string(" BYTE ") + row->text + "1"
                                              : std::string(" BYTE (1 ") + row->text + " 2)";
  }
  for (const char* constant : {"255", "0xff", "256", "0x100", "65536", "0x10000"}) {
    source += std::string(" BYTE ") + constant;
  }
  for (const PositionReference* row = PositionReferences; row->name != nullptr; ++row) {
    source += std::string(" ") + row->name + (row->counted ? "3" : "") + "*2+1";
  }
  return source;
}

// A sequence written with every word of the vocabulary compiles to code that
// the instruction set steps over, and uses every instruction of the current
// format: no row is one that the compiler never writes, and none has an
// operand layout other than the one the compiler writes.
TEST(CodeCompilerTest, EveryWordCompilesToInstructionsThatTheInstructionSetStepsOver) {
  const std::string source = EveryWord();
  SCOPED_TRACE(source);
  std::set<Opcode> used;
  for (Opcode opcode : StepOver(Compile(source, 9))) used.insert(opcode);
  for (const InstructionInfo& info : InstructionSet) {
    // The old format's position references are never compiled.
    bool old = info.kind == OpcodeClass::POSITION || info.kind == OpcodeClass::FACTOR;
    EXPECT_EQ(used.count(info.opcode), old ? 0u : 1u) << info.name;
  }
}

// What the code printer writes for that sequence is text that compiles to
// the same code again, so that a decompiled file keeps every instruction.
TEST(CodeCompilerTest, EveryWordPrintedBackCompilesToTheSameCode) {
  const Bytes code = Compile(EveryWord(), 9);
  testing::TextOutput out(StreamMode::BINARY);
  PrintCode(out.writer, code, false);
  const std::string text = out.Bytes();
  SCOPED_TRACE(text);
  EXPECT_EQ(Compile(text, 9), code);
}

// Every word of the code-sequence language compiles to the value of its row,
// and the name that a decompiler prints for that value (NameOf, the first row
// with it) compiles to the same value again.
TEST(CodeCompilerTest, EveryNameCompilesToItsValueAndNameOfGivesAWordForIt) {
  for (const NameTableRow* row = ControlCharNames; row->name != nullptr; ++row) {
    SCOPED_TRACE(row->name);
    const Bytes literal = {LIT_NAMED, row->value, END};
    EXPECT_EQ(Compile(row->name), literal);
    EXPECT_EQ(Compile(NameOf(row->value, ControlCharNames)), literal);
  }
  for (const NameTableRow* row = OutputKeywords; row->name != nullptr; ++row) {
    SCOPED_TRACE(row->name);
    const Bytes output = {PUSH_B_DEC, 7, row->value, END};
    EXPECT_EQ(Compile(std::string(row->name) + " 7"), output);
    EXPECT_EQ(Compile(std::string(NameOf(row->value, OutputKeywords)) + " 7"), output);
  }
  for (const NameTableRow* row = OperandNames; row->name != nullptr; ++row) {
    SCOPED_TRACE(row->name);
    const Bytes push = {PUSH_PARAM, row->value, OUT_BYTE, END};
    EXPECT_EQ(Compile(std::string("BYTE ") + row->name), push);
    EXPECT_EQ(Compile(std::string("BYTE ") + NameOf(row->value, OperandNames)), push);
  }
}

// Each position reference compiles to its row's pattern, and the pattern's
// output and shift lead back to the row, as the decompiler finds it; the old
// opcode leads back to it too. The row's largest offset is the largest that
// the compiler takes.
TEST(CodeCompilerTest, EveryPositionReferenceCompilesToAPatternThatLeadsBackToItsRow) {
  constexpr int P = 9;
  for (const PositionReference* row = PositionReferences; row->name != nullptr; ++row) {
    const std::string name = std::string(row->name) + (row->counted ? "3" : "");
    SCOPED_TRACE(name);
    Bytes expected = {PUSH_PARAM, P, PUSH_B_DEC, 2, MUL, PUSH_B_DEC, 1, SUB};
    if (row->shift != 0) expected.Add({PUSH_B_DEC, row->shift, SHR});
    expected.Add({row->output});
    if (row->counted) expected.Add({3});
    expected.Add({END});
    const Bytes code = Compile(name + "*2-1", P);
    EXPECT_EQ(code, expected);

    // The output is the last instruction before END; a shift comes before it.
    const std::vector<Opcode> opcodes = StepOver(code);
    ASSERT_GE(opcodes.size(), 2u);
    const Opcode output = opcodes[opcodes.size() - 2];
    const bool shifted = opcodes.size() >= 4 && opcodes[opcodes.size() - 3] == SHR;
    const size_t shift_operand = code.size() - (row->counted ? 5 : 4);
    const uint32_t shift = shifted ? code[shift_operand] : 0;
    EXPECT_EQ(FindReferenceByOutput(output, shift), row);
    EXPECT_EQ(FindReferenceByOld(row->oldOpcode), row);

    const std::string largest = std::to_string(row->largestOffset);
    const std::string beyond = std::to_string(row->largestOffset + 1);
    EXPECT_EQ(StepOver(Compile(name + "+" + largest, P)).size(), opcodes.size() - 2);
    EXPECT_EQ(StepOver(Compile(name + "-" + largest, P)).size(), opcodes.size() - 2);
    EXPECT_EQ(Error(name + "+" + beyond, P), Message("Invalid offset in line 1"));
    EXPECT_EQ(Error(name + "-" + beyond, P), Message("Invalid offset in line 1"));
  }
}

// A byte list: literal bytes go straight to the output, and the emitter
// that writes them has no pool.
class ByteList {
 public:
  explicit ByteList(const std::string& input)
      : input_(input), emitter_(CodeEmitter::LiteralBytesTo(output_.stream)) {
    input_.lines.ReadLine();
    input_.lines.SetScan(input_.lines.Line().c_str());
  }
  void Compile() { CompileCodeSequence({input_.lines, emitter_, 1}, nullptr); }
  bool ScanAtLineEnd() const {
    const std::string& line = input_.lines.Line();
    return input_.lines.Scan() == line.c_str() + line.size();
  }
  std::string Bytes() { return output_.Bytes(); }

 private:
  testing::TextInput input_;
  testing::TextOutput output_{StreamMode::BINARY};
  CodeEmitter emitter_;
};

TEST(ByteListTest, WritesLiteralBytes) {
  struct {
    std::string input;
    std::string bytes;
  } cases[] = {
      {"\"AB\" 0x0d LF", "AB\r\n"},
      {"\"AB\" 'C 0x44 69 0106 ^g esc", "ABCDEF\x07\x1b"},
      {"Nul ht DEL", std::string("\0\t\x7f", 3)},
      {"\"\"", ""},
      {"", ""},
      {"0x41 \\\n0x42", "AB"},
      {"\"" + std::string(600, 'x') + "\"", std::string(600, 'x')},
  };
  for (const auto& c : cases) {
    ByteList list(c.input);
    list.Compile();
    EXPECT_TRUE(list.ScanAtLineEnd()) << c.input;
    EXPECT_EQ(list.Bytes(), c.bytes) << c.input;
  }
}

TEST(ByteListTest, RefusesEverythingButLiteralsAndKeepsTheBytesBefore) {
  struct {
    std::string input;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"BYTE (1)", "", "Unknown command (BYTE) in line 1"},
      {"REP2 0x41", "", "Unknown command (REP2) in line 1"},
      {"0x41 l+0", "A", "Unknown command (L+0) in line 1"},
      {"0x41 dec1 1", "A", "Unknown command (DEC1) in line 1"},
      {"0x41 0x42 256", "AB", "Invalid number in line 1"},
      {"0x41,0x42", "", "Invalid number in line 1"},
      {"'A \"B", "A", "Missing quote in line 1"},
      {"\"AB\"C", "AB", "Missing delimiter in line 1"},
      {"0x41 \\\n0x42 *", "AB", "Unknown command (*) in line 2"},
  };
  for (const auto& c : cases) {
    ByteList list(c.input);
    ProgramExit exit = testing::ExpectExit([&] { list.Compile(); });
    EXPECT_EQ(exit.status, 3) << c.input;
    EXPECT_EQ(exit.text, Message(c.message)) << c.input;
    EXPECT_EQ(list.Bytes(), c.bytes) << c.input;
  }
}

}  // namespace
}  // namespace pincomp
