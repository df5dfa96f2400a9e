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

// A number ends at the first character that is no digit of its base.
void CompileNumber() {
  bool hex = ScanPtr[0] == '0' && ScanPtr[1] == 'x';
  if (hex) ScanPtr += 2;
  uint64_t largest = hex ? LARGEST_HEX : LARGEST_DECIMAL;
  uint64_t value = ScanDigits(ScanPtr, hex ? 16 : 10, largest);
  if (value > largest) LineError("Invalid number");
  EmitPush(static_cast<uint32_t>(value), hex);
}

void CompileName() {
  char name[MAX_OPERAND_NAME_LENGTH];
  const char* text = ScanPtr;
  size_t length = 0;
  for (char c; length < MAX_OPERAND_NAME_LENGTH &&
               (c = NAME_CHARACTERS[static_cast<unsigned char>(text[length])]);
       ++length) {
    name[length] = c;
  }
  ScanPtr = text + length;
  int16_t parameter;
  if (!FindOperandName(name, length, &parameter)) LineError("Invalid operand");
  Emit(PUSH_PARAM, {static_cast<uint8_t>(parameter)});
}

void CompileOperand(int depth);

// The operands of a group after its '(', up to and including its ')'. A
// group holds one operator; a pairing operator joins only two operands.
void CompileGroup(int depth) {
  CompileOperand(depth);
  const OperatorRow* group_operator = nullptr;
  for (;;) {
    ScanPtr = SkipBlanks(ScanPtr);
    if (*ScanPtr == ')') {
      ++ScanPtr;
      return;
    }
    const OperatorRow* op = MatchGroupOperator(ScanPtr);
    if (op == nullptr) LineError("Invalid operator or missing `)'");
    ScanPtr += std::strlen(op->text);
    if (group_operator != nullptr && op != group_operator) {
      LineError("Wrong operator or missing `)'");
    }
    if (group_operator != nullptr && group_operator->use == OperatorUse::PAIR) {
      LineError("Parentheses required");
    }
    group_operator = op;
    CompileOperand(depth);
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
void CompileOperand(int depth) {
  ScanPtr = SkipBlanks(ScanPtr);
  char c = *ScanPtr;
  if (c == '\0') LineError("Missing operand");
  if (const OperatorRow* prefix = PrefixOperator(c)) {
    ++ScanPtr;
    CompileOperand(Deeper(depth));
    Emit(prefix->opcode);
  } else if (c == '(') {
    ++ScanPtr;
    CompileGroup(Deeper(depth));
  } else if (c >= '0' && c <= '9') {
    CompileNumber();
  } else {
    CompileName();
  }
}

}  // namespace

void CompileExpression() {
  CompileOperand(0);
}

}  // namespace pincomp
