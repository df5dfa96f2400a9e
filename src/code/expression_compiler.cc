#include "code/expression_compiler.h"

#include <cstdint>
#include <cstring>

#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/case_map.h"
#include "driver/diagnostics.h"
#include "driver/line_reader.h"
#include "model/name_table.h"
#include "model/pool.h"

namespace pincomp {
namespace {

// Operators that stand before an operand.
struct UnaryOperator {
  char text;
  Opcode opcode;
};

// Operators that join the operands of a group. A group holds one operator;
// those marked `once` join only two operands. A text stands before every
// shorter text that it begins with.
struct GroupOperator {
  const char* text;
  Opcode opcode;
  bool once;
};

// How a constant is pushed, by the largest value that each width holds.
struct PushWidth {
  uint32_t largest;
  int bytes;
  Opcode decimal;
  Opcode hex;
};

// clang-format off
constexpr UnaryOperator UNARY_OPERATORS[] = {
    {'-', NEG},
    {'~', NOT},
};

constexpr GroupOperator GROUP_OPERATORS[] = {
    {">>", SHR,   true},
    {"<<", SHL,   true},
    {"<",  LESS,  true},
    {"=",  EQUAL, true},
    {"+",  ADD,   false},
    {"-",  SUB,   false},
    {"*",  MUL,   false},
    {"/",  DIV,   false},
    {"%",  MOD,   false},
    {"&",  AND,   false},
    {"|",  OR,    false},
    {"^",  XOR,   false},
};

constexpr PushWidth PUSH_WIDTHS[] = {
    {0xFF,       1, PUSH_B_DEC, PUSH_B_HEX},
    {0xFFFF,     2, PUSH_W_DEC, PUSH_W_HEX},
    {0xFFFFFFFF, 4, PUSH_L_DEC, PUSH_L_HEX},
};
// clang-format on

constexpr uint64_t LARGEST_DECIMAL = 2147483647;
constexpr uint64_t LARGEST_HEX = 0xFFFFFFFF;

// The value of `c` as a digit of `base`, or -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The nesting level of an operand that opens one more group or unary
// operator inside `depth`.
int Deeper(int depth) {
  if (depth >= MAX_EXPRESSION_DEPTH) LineError("Expression nested too deeply");
  return depth + 1;
}

void EmitPush(uint32_t value, bool hex) {
  for (const PushWidth& width : PUSH_WIDTHS) {
    if (value > width.largest) continue;
    CodeByte(hex ? width.hex : width.decimal);
    for (int i = 0; i < width.bytes; ++i) {
      CodeByte(static_cast<uint8_t>(value >> (8 * i)));
    }
    return;
  }
}

// A number ends at the first character that is no digit of its base.
void CompileNumber() {
  bool hex = ScanPtr[0] == '0' && ScanPtr[1] == 'x';
  int base = hex ? 16 : 10;
  uint64_t largest = hex ? LARGEST_HEX : LARGEST_DECIMAL;
  if (hex) ScanPtr += 2;
  uint64_t value = 0;
  for (int digit; (digit = DigitValue(*ScanPtr, base)) >= 0; ++ScanPtr) {
    value = value * base + digit;
    if (value > largest) LineError("Invalid number");
  }
  EmitPush(static_cast<uint32_t>(value), hex);
}

void CompileName() {
  char name[MAX_OPERAND_NAME_LENGTH + 1];
  size_t length = 0;
  while (length < MAX_OPERAND_NAME_LENGTH && IsNameCharacter(ScanPtr[length])) {
    name[length] = ScanPtr[length];
    ++length;
  }
  name[length] = '\0';
  ScanPtr += length;
  StrUpper(name);
  int16_t parameter;
  if (!LookupName(name, OperandNames, &parameter)) LineError("Invalid operand");
  CodeByte(PUSH_PARAM);
  CodeByte(static_cast<uint8_t>(parameter));
}

// The group operator at `ScanPtr`, stepped over, or null when none is there.
const GroupOperator* ReadGroupOperator() {
  for (const GroupOperator& op : GROUP_OPERATORS) {
    size_t length = std::strlen(op.text);
    if (std::strncmp(ScanPtr, op.text, length) == 0) {
      ScanPtr += length;
      return &op;
    }
  }
  return nullptr;
}

void CompileOperand(int depth);

// The operands of a group after its '(', up to and including its ')'.
void CompileGroup(int depth) {
  CompileOperand(depth);
  const GroupOperator* group_operator = nullptr;
  for (;;) {
    ScanPtr = SkipBlanks(ScanPtr);
    if (*ScanPtr == ')') {
      ++ScanPtr;
      return;
    }
    const GroupOperator* op = ReadGroupOperator();
    if (op == nullptr) LineError("Invalid operator or missing `)'");
    if (group_operator != nullptr && op != group_operator) {
      LineError("Wrong operator or missing `)'");
    }
    if (group_operator != nullptr && group_operator->once) {
      LineError("Parentheses required");
    }
    group_operator = op;
    CompileOperand(depth);
    CodeByte(op->opcode);
  }
}

// Compiles one operand standing inside `depth` groups and unary operators.
// The depth bounds the recursion, so no input can exhaust the stack.
void CompileOperand(int depth) {
  ScanPtr = SkipBlanks(ScanPtr);
  char c = *ScanPtr;
  if (c == '\0') LineError("Missing operand");
  for (const UnaryOperator& unary : UNARY_OPERATORS) {
    if (c == unary.text) {
      ++ScanPtr;
      CompileOperand(Deeper(depth));
      CodeByte(unary.opcode);
      return;
    }
  }
  if (c == '(') {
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
