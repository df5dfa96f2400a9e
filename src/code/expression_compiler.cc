#include "code/expression_compiler.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "code/code_emitter.h"
#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/case_map.h"
#include "driver/diagnostics.h"
#include "driver/line_reader.h"
#include "driver/number_scanner.h"
#include "model/name_table.h"
#include "model/pool.h"

namespace pincomp {
namespace {

using enum Opcode;

constexpr uint64_t LARGEST_DECIMAL = 2147483647;
constexpr uint64_t LARGEST_HEX = 0xFFFFFFFF;

// The characters of an operand name (letters, digits and '_') upper-cased,
// and 0 for every other byte. Every character of every name is asked, so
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

// The nesting level of an operand that opens one more group or unary
// operator inside `depth`.
int Deeper(int depth) {
  if (depth >= MAX_EXPRESSION_DEPTH) LineError("Expression nested too deeply");
  return depth + 1;
}

// The compilers below take the text where their part of the expression
// begins and return where it ends: the read position stays in a register
// while instructions are emitted, and goes back to `ScanPtr` once, when the
// whole expression is read.

// A number ends at the first character that is no digit of its base.
const char* CompileNumber(const char* text) {
  const bool hex = text[0] == '0' && text[1] == 'x';
  if (hex) text += 2;
  const uint64_t largest = hex ? LARGEST_HEX : LARGEST_DECIMAL;
  const uint64_t value = ScanDigits(text, hex ? 16 : 10, largest);
  if (value > largest) LineError("Invalid number");
  EmitPush(static_cast<uint32_t>(value), hex);
  return text;
}

// The name is looked up by its key, made as it is read in upper case.
const char* CompileName(const char* text) {
  WordKey key;
  for (char c; key.length < MAX_OPERAND_NAME_LENGTH &&
               (c = NAME_CHARACTERS[static_cast<unsigned char>(text[key.length])]) != '\0';) {
    key.Add(c);
  }
  const size_t length = key.length;
  int16_t parameter;
  if (!OperandNameHash.Find(key, &parameter)) LineError("Invalid operand");
  Emit(PUSH_PARAM, {static_cast<uint8_t>(parameter)});
  return text + length;
}

const char* CompileOperand(const char* text, int depth);

// The operands of a group after its '(', up to and including its ')'. A
// group holds one operator; a pairing operator joins only two operands.
const char* CompileGroup(const char* text, int depth) {
  text = CompileOperand(text, depth);
  const OperatorRow* group_operator = nullptr;
  for (;;) {
    text = SkipBlanks(text);
    if (*text == ')') return text + 1;
    size_t length = 0;
    const OperatorRow* op = MatchGroupOperator(text, &length);
    if (op == nullptr) LineError("Invalid operator or missing `)'");
    text += length;
    if (group_operator != nullptr && op != group_operator) {
      LineError("Wrong operator or missing `)'");
    }
    if (group_operator != nullptr && group_operator->use == OperatorUse::PAIR) {
      LineError("Parentheses required");
    }
    group_operator = op;
    text = CompileOperand(text, depth);
    Emit(op->opcode);
  }
}

// The prefix operator that `c` is, or null. Every operand asks, so the
// answer for each character is made once from the operator table.
const OperatorRow* PrefixOperator(char c) {
  static const std::array<const OperatorRow*, 256> prefixes = [] {
    std::array<const OperatorRow*, 256> rows{};
    for (const OperatorRow* row = Operators; row->text != nullptr; ++row) {
      unsigned char first = static_cast<unsigned char>(row->text[0]);
      if (row->use == OperatorUse::PREFIX && rows[first] == nullptr) rows[first] = row;
    }
    return rows;
  }();
  return prefixes[static_cast<unsigned char>(c)];
}

// Compiles one operand standing inside `depth` groups and unary operators.
// The depth bounds the recursion, so no input can exhaust the stack.
const char* CompileOperand(const char* text, int depth) {
  text = SkipBlanks(text);
  const char c = *text;
  if (c == '\0') LineError("Missing operand");
  if (const OperatorRow* prefix = PrefixOperator(c)) {
    text = CompileOperand(text + 1, Deeper(depth));
    Emit(prefix->opcode);
    return text;
  }
  if (c == '(') return CompileGroup(text + 1, Deeper(depth));
  if (c >= '0' && c <= '9') return CompileNumber(text);
  return CompileName(text);
}

}  // namespace

void CompileExpression() {
  ScanPtr = CompileOperand(ScanPtr, 0);
}

}  // namespace pincomp
