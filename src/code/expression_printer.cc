#include "code/expression_printer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "code/code_cursor.h"
#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/case_map.h"
#include "driver/diagnostics.h"
#include "model/name_table.h"

namespace pincomp {
namespace {

[[noreturn]] void InvalidRun() {
  Fatal(STATUS_INVALID_FILE, "Invalid DOT file (case 4)");
}

uint32_t LittleEndian(std::span<const uint8_t> bytes) {
  uint32_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

template <typename Number>
void AppendNumber(std::string& text, Number value, int base) {
  char digits[16];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value, base);
  text.append(digits, end.ptr);
}

// A constant in the base it was written in (hexadecimal in lower case, after
// 0x); only a four-byte decimal constant is signed. Returns the instruction
// that stands for the operand: PUSH_L_DEC or PUSH_L_HEX for any width.
Opcode AppendConstant(std::string& text, Opcode push, std::span<const uint8_t> operand) {
  const uint32_t value = LittleEndian(operand);
  for (const PushWidth& width : PushWidths) {
    if (push == width.hex) {
      text += "0x";
      AppendNumber(text, value, 16);
      return Opcode::PUSH_L_HEX;
    }
    if (push != width.decimal) continue;
    if (width.bytes == 4) {
      AppendNumber(text, static_cast<int32_t>(value), 10);
    } else {
      AppendNumber(text, value, 10);
    }
    return Opcode::PUSH_L_DEC;
  }
  InvalidRun();
}

// A parameter by its name in lower case. Every parameter of every run comes
// here, so the lower-case name of each number is made once, from the
// operand vocabulary.
void AppendParameter(std::string& text, uint8_t number) {
  struct LowerName {
    bool named;
    std::string text;
  };
  static const std::array<LowerName, 256> lower_names = [] {
    std::array<LowerName, 256> names{};
    for (int value = 0; value < 256; ++value) {
      if (const char* name = NameOf(value, OperandNames)) {
        names[value] = {true, name};
        StrLower(names[value].text.data());
      }
    }
    return names;
  }();
  const LowerName& name = lower_names[number];
  if (!name.named) Fatal(STATUS_INVALID_FILE, "Invalid DOT file (case 3)");
  text += name.text;
}

// The keyword that an output instruction puts before its operand: for DEC,
// DEC and the character '0' + the digit count (DEC3 for 3), made in `dec`.
std::string_view OutputKeyword(Opcode output, std::span<const uint8_t> operand, char (&dec)[4]) {
  if (output == Opcode::OUT_DEC) {
    dec[0] = 'D';
    dec[1] = 'E';
    dec[2] = 'C';
    dec[3] = static_cast<char>('0' + operand[0]);
    return {dec, sizeof dec};
  }
  const char* keyword = NameOf(ByteOf(output), OutputKeywords);
  if (keyword == nullptr) InvalidRun();
  return keyword;
}

}  // namespace

void ExprPrinter::Join(size_t left, size_t right, std::string_view op) {
  const size_t size = text_.size();
  text_.resize(size + op.size() + 2);
  char* const text = text_.data();
  std::memmove(text + right + 1 + op.size(), text + right, size - right);
  std::memcpy(text + right + 1, op.data(), op.size());
  std::memmove(text + left + 1, text + left, right - left);
  text[left] = '(';
  text[size + op.size() + 1] = ')';
}

std::string_view ExprPrinter::Print() {
  // The operands that wait in the run, each one's text a stretch of `text_`;
  // the stretches follow each other in the order of the stack, so that an
  // operation joins the top two where they stand. A right-nested expression
  // keeps one operand per level waiting.
  // The texts begin after the keyword's room, whose last blank is the one
  // between the keyword and its operand.
  text_.assign(KEYWORD_ROOM, ' ');
  pending_.clear();
  for (;;) {
    const std::span<const uint8_t> rest = CodePtr.Rest();
    const size_t length = InstructionLength(rest, 0);
    if (length == 0) InvalidRun();
    const InstructionInfo& info = *FindInstruction(rest[0]);
    const Opcode op = info.opcode;
    const std::span<const uint8_t> operand = rest.subspan(1, length - 1);
    if (info.kind != OpcodeClass::END) CodePtr.Advance(length);
    switch (info.kind) {
      case OpcodeClass::PUSH: {
        const size_t begin = text_.size();
        if (op == Opcode::PUSH_PARAM) {
          AppendParameter(text_, operand[0]);
          pending_.push_back({begin, Opcode::PUSH_PARAM});
        } else {
          pending_.push_back({begin, AppendConstant(text_, op, operand)});
        }
        break;
      }
      case OpcodeClass::BINARY: {
        if (pending_.size() < 2) InvalidRun();
        const OperatorRow* row = FindOperator(op);
        if (row == nullptr) InvalidRun();
        const size_t right = pending_.back().begin;
        pending_.pop_back();
        Operand& left = pending_.back();
        // Every operation stands in parentheses; a chaining operator that
        // meets a left operand of its own kind extends that operand's group
        // instead, in place of the group's closing parenthesis.
        if (left.op == op && row->use == OperatorUse::CHAIN) {
          text_.replace(right - 1, 1, row->text);
          text_ += ')';
        } else {
          Join(left.begin, right, row->text);
        }
        left.op = op;
        break;
      }
      case OpcodeClass::UNARY:
        if (pending_.empty()) InvalidRun();
        text_.insert(pending_.back().begin, OperatorText(op));
        pending_.back().op = op;
        break;
      case OpcodeClass::OUTPUT: {
        if (pending_.empty()) InvalidRun();
        char dec[4];
        const std::string_view keyword = OutputKeyword(op, operand, dec);
        const size_t begin = pending_.back().begin;
        pending_.pop_back();
        // Only the output that takes the last operand gives the run's text.
        if (!pending_.empty()) {
          text_.resize(begin);
          break;
        }
        if (keyword.size() < KEYWORD_ROOM) {
          const size_t start = KEYWORD_ROOM - 1 - keyword.size();
          std::memcpy(text_.data() + start, keyword.data(), keyword.size());
          return std::string_view(text_).substr(start);
        }
        text_.insert(KEYWORD_ROOM - 1, keyword);
        return std::string_view(text_).substr(KEYWORD_ROOM - 1);
      }
      case OpcodeClass::END: {
        // END stays where it is; each pending operand is popped from it in
        // turn, and the bottom one is the text of the run.
        if (pending_.empty()) InvalidRun();
        const size_t begin = pending_.back().begin;
        pending_.pop_back();
        if (pending_.empty()) return std::string_view(text_).substr(KEYWORD_ROOM);
        text_.resize(begin);
        break;
      }
      default:
        InvalidRun();
    }
  }
}

std::string ExprText() {
  ExprPrinter printer;
  return std::string(printer.Print());
}

}  // namespace pincomp
