#include "code/expression_compiler.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "code/code_emitter.h"
#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/case_map.h"
#include "driver/failure.h"
#include "driver/line_reader.h"
#include "driver/number_scanner.h"
#include "model/name_table.h"
#include "model/pool.h"

namespace pincomp {
namespace {

using enum Opcode;

constexpr uint64_t LARGEST_DECIMAL = 2147483647;
constexpr uint64_t LARGEST_HEX = 0xFFFFFFFF;

// The characters of an operand name (letters, digits and '_', all ASCII)
// upper-cased, and 0 for every other byte. Every character of every name is asked, so
// the answer is one look into a table made when the program is built.
constexpr std::array<char, 256> NAME_CHARACTERS = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    const bool name =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    table[c] = name ? AsciiUpper(byte) : '\0';
  }
  return table;
}();

// The compilers below take the text where their operand begins and return
// where it ends: the read position stays in a register while instructions
// are emitted, and goes back to the line reader once, when the whole
// expression is read.

// The item before `at` in the current line of `in`, which waits for what
// is missing at `at` (an operand, a ')'): from its first byte after a blank
// to its end; null for the whole line when none stands before it.
ItemText Preceding(const LineReader& in, const char* at) {
  const char* const start = in.Line().c_str();
  const char* end = at;
  while (end > start && (end[-1] == ' ' || end[-1] == '\t')) --end;
  const char* begin = end;
  while (begin > start && !IsItemEnd(begin[-1])) --begin;
  if (begin == end) return {nullptr, nullptr};
  return {begin, end};
}

// One character at `text`, or the item before it at the end of the line.
ItemText CharacterAt(const LineReader& in, const char* text) {
  if (*text == '\0') return Preceding(in, text);
  return {text, text + 1};
}

// A number ends at the first character that is no digit of its base.
const char* CompileNumber(LineReader& in, CodeEmitter& out, const char* text) {
  const char* const number = text;
  const bool hex = text[0] == '0' && text[1] == 'x';
  if (hex) text += 2;
  const uint64_t largest = hex ? LARGEST_HEX : LARGEST_DECIMAL;
  const uint64_t value =
      hex ? ScanDigits(text, 16, LARGEST_HEX) : ScanDigits(text, 10, LARGEST_DECIMAL);
  if (value > largest) in.Fail(ErrorCode::INVALID_CONSTANT, number, text);
  out.EmitPush(static_cast<uint32_t>(value), hex);
  return text;
}

// The name is looked up by its key, made as it is read in upper case.
const char* CompileName(LineReader& in, CodeEmitter& out, const char* text) {
  // The key covers every name character that follows: a name longer than
  // the longest that is read (or than any operand's) is no operand.
  WordKey key;
  for (char c; (c = NAME_CHARACTERS[static_cast<unsigned char>(text[key.length])]) != '\0';) {
    key.AddAscii(c);
  }
  int16_t parameter;
  if (!OperandNameHash.Find(key, &parameter)) {
    const ItemText place =
        key.length != 0 ? ItemText{text, text + key.length} : CharacterAt(in, text);
    in.Fail(ErrorCode::INVALID_OPERAND, place.begin, place.end);
  }
  out.Emit(PUSH_PARAM, {static_cast<uint8_t>(parameter)});
  return text + key.length;
}

// A prefix operator or a group that an operand stands in, waiting for it:
// a prefix operator is emitted after its operand; a group, after each of
// its operands but the first, emits its operator, and then reads its next
// operator or its ')'.
struct OpenOperand {
  const OperatorRow* row;  // the prefix operator, or the group's operator (null at first)
  bool group;
};

// Reads the prefix operators and the '(' of groups before an operand, each
// opened in `open` (`depth` of them are open); returns where the operand
// itself begins.
inline const char* OpenOperands(LineReader& in, const char* text, OpenOperand* open,
                                size_t& depth) {
  for (;;) {
    text = SkipBlanks(text);
    const char c = *text;
    // Most operands begin with a character of a name (a number's digits
    // are such characters too), which no operator or group begins with.
    if (NAME_CHARACTERS[static_cast<unsigned char>(c)] != '\0') return text;
    if (c == '\0') {
      const ItemText place = Preceding(in, text);
      in.Fail(ErrorCode::MISSING_OPERAND, place.begin, place.end);
    }
    const OperatorRow* prefix = PrefixOperatorOf[static_cast<unsigned char>(c)];
    if (prefix == nullptr && c != '(') return text;  // no operand, as its compiler finds
    if (depth >= MAX_EXPRESSION_DEPTH) in.Fail(ErrorCode::NESTED_TOO_DEEPLY, text, text + 1);
    open[depth++] = {prefix, prefix == nullptr};
    ++text;
  }
}

// Reads the next operator of the group `around` at `text`: a group holds
// one operator, and a pairing operator joins only two operands. Returns
// where its next operand begins.
const char* NextGroupOperator(LineReader& in, const char* text, OpenOperand& around) {
  size_t length = 1;
  const OperatorRow* op = ShortGroupOperatorOf[static_cast<unsigned char>(*text)];
  if (op == nullptr) op = MatchGroupOperator(text, &length);
  if (op == nullptr) {
    const ItemText place = CharacterAt(in, text);
    in.Fail(ErrorCode::INVALID_OPERATOR, place.begin, place.end);
  }
  if (around.row != nullptr && op != around.row) {
    in.Fail(ErrorCode::WRONG_OPERATOR, text, text + length);
  }
  if (around.row != nullptr && around.row->use == OperatorUse::PAIR) {
    in.Fail(ErrorCode::PARENTHESES_REQUIRED, text, text + length);
  }
  around.row = op;
  return text + length;
}

// An operand is complete, and so is every open operand that it completes,
// up to a group that goes on: moves `text` to that group's next operand and
// returns false, or returns true when the whole expression is complete.
inline bool CloseOperands(LineReader& in, CodeEmitter& out, const char*& text, OpenOperand* open,
                          size_t& depth) {
  while (depth > 0) {
    OpenOperand& around = open[depth - 1];
    if (!around.group) {
      out.EmitOperation(around.row->opcode);
      --depth;
      continue;
    }
    if (around.row != nullptr) out.EmitOperation(around.row->opcode);
    text = SkipBlanks(text);
    if (*text != ')') {
      text = NextGroupOperator(in, text, around);
      return false;
    }
    ++text;
    --depth;
  }
  return true;
}

// Compiles one operand at `text` and returns where it ends. The operands
// that are open around the one being read stand in a stack of their own,
// not in the machine's, which bounds the nesting.
const char* CompileOperand(LineReader& in, CodeEmitter& out, const char* text) {
  std::array<OpenOperand, MAX_EXPRESSION_DEPTH> open;
  size_t depth = 0;
  for (;;) {
    text = OpenOperands(in, text, open.data(), depth);
    const char c = *text;
    text = c >= '0' && c <= '9' ? CompileNumber(in, out, text) : CompileName(in, out, text);
    if (CloseOperands(in, out, text, open.data(), depth)) return text;
  }
}

}  // namespace

void CompileExpression(LineReader& in, CodeEmitter& out) {
  in.SetScan(CompileOperand(in, out, in.Scan()));
}

}  // namespace pincomp
