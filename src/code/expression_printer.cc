#include "code/expression_printer.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "code/code_cursor.h"
#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/case_map.h"
#include "driver/diagnostics.h"
#include "model/name_table.h"

namespace pincomp {
namespace {

// One operand of the run, as text, with the instruction that made its top
// level: PUSH_PARAM for a name, PUSH_L_DEC or PUSH_L_HEX for a constant of
// any width, the operator for an operation, the output for a finished run.
// Only a chaining operator looks at it, to join a left operand made by the
// same operator into one pair of parentheses.
struct ExprItem {
  std::string text;
  Opcode op;
};

[[noreturn]] void InvalidRun() {
  Fatal(STATUS_INVALID_FILE, "Invalid DOT file (case 4)");
}

uint32_t LittleEndian(std::span<const uint8_t> bytes) {
  uint32_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

// A constant in the base it was written in. Only a four-byte decimal
// constant is signed.
ExprItem Constant(Opcode push, std::span<const uint8_t> operand) {
  const uint32_t value = LittleEndian(operand);
  for (const PushWidth& width : PushWidths) {
    if (push == width.hex) {
      return {Format("0x%lx", static_cast<unsigned long>(value)), Opcode::PUSH_L_HEX};
    }
    if (push != width.decimal) continue;
    if (width.bytes == 4) {
      return {Format("%ld", static_cast<long>(static_cast<int32_t>(value))), Opcode::PUSH_L_DEC};
    }
    return {Format("%lu", static_cast<unsigned long>(value)), Opcode::PUSH_L_DEC};
  }
  InvalidRun();
}

ExprItem Parameter(uint8_t number) {
  const char* name = NameOf(number, OperandNames);
  if (name == nullptr) Fatal(STATUS_INVALID_FILE, "Invalid DOT file (case 3)");
  std::string text = name;
  StrLower(text.data());
  return {std::move(text), Opcode::PUSH_PARAM};
}

// The keyword and blank that an output instruction puts before its operand.
std::string OutputKeyword(Opcode output, std::span<const uint8_t> operand) {
  // DEC and the character '0' + the digit count: DEC3 for 3.
  if (output == Opcode::OUT_DEC) {
    return std::string("DEC") + static_cast<char>('0' + operand[0]) + ' ';
  }
  const char* keyword = NameOf(ByteOf(output), OutputKeywords);
  if (keyword == nullptr) InvalidRun();
  return std::string(keyword) + ' ';
}

// Every operation stands in parentheses; a chaining operator that meets a
// left operand of its own kind extends that operand's group instead.
void Join(ExprItem& left, ExprItem&& right, Opcode op) {
  const OperatorRow* row = FindOperator(op);
  if (row == nullptr) InvalidRun();
  if (left.op == op && row->use == OperatorUse::CHAIN) {
    left.text.pop_back();  // the closing parenthesis of the group
    left.text += row->text;
    left.text += right.text;
  } else if (right.text.size() > left.text.size()) {
    // Built in the longer text, so that a deeply right-nested run does not
    // copy its inner text anew at every level.
    right.text.insert(0, "(" + left.text + row->text);
    left.text = std::move(right.text);
  } else {
    left.text.insert(0, 1, '(');
    left.text += row->text;
    left.text += right.text;
  }
  left.text += ')';
  left.op = op;
}

}  // namespace

std::string ExprText() {
  // Grows as far as the run needs: a right-nested expression keeps one
  // operand per level waiting.
  std::vector<ExprItem> stack;
  std::string result;
  do {
    const std::span<const uint8_t> rest = CodePtr.Rest();
    const size_t length = InstructionLength(rest, 0);
    if (length == 0) InvalidRun();
    const InstructionInfo& info = *FindInstruction(rest[0]);
    const Opcode op = info.opcode;
    const std::span<const uint8_t> operand = rest.subspan(1, length - 1);
    if (info.kind != OpcodeClass::END) CodePtr.Advance(length);
    switch (info.kind) {
      case OpcodeClass::PUSH:
        stack.push_back(op == Opcode::PUSH_PARAM ? Parameter(operand[0]) : Constant(op, operand));
        break;
      case OpcodeClass::BINARY: {
        if (stack.size() < 2) InvalidRun();
        ExprItem right = std::move(stack.back());
        stack.pop_back();
        Join(stack.back(), std::move(right), op);
        break;
      }
      case OpcodeClass::UNARY:
        if (stack.empty()) InvalidRun();
        stack.back().text.insert(0, OperatorText(op));
        stack.back().op = op;
        break;
      case OpcodeClass::OUTPUT:
        if (stack.empty()) InvalidRun();
        result = OutputKeyword(op, operand) + stack.back().text;
        stack.pop_back();
        break;
      case OpcodeClass::END:
        // END stays where it is; each pending operand is popped from it in
        // turn, and the bottom one is the text of the run.
        if (stack.empty()) InvalidRun();
        result = std::move(stack.back().text);
        stack.pop_back();
        break;
      default:
        InvalidRun();
    }
  } while (!stack.empty());
  return result;
}

}  // namespace pincomp
