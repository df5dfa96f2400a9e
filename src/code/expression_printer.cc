#include "code/expression_printer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/case_map.h"
#include "driver/failure.h"
#include "driver/format.h"
#include "driver/memory.h"
#include "model/name_table.h"

namespace pincomp {
namespace {

[[noreturn]] void InvalidRun() {
  Fail(ErrorCode::DAMAGED_EXPRESSION);
}

// The longest text of a constant: "-2147483648" or "0x" and eight digits.
constexpr size_t MAX_CONSTANT_TEXT = 11;

uint32_t LittleEndian(std::span<const uint8_t> bytes) {
  uint32_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

template <typename Number>
char* PutNumber(char* text, Number value, int base) {
  return std::to_chars(text, text + MAX_CONSTANT_TEXT, value, base).ptr;
}

// How a push writes its constant: in decimal (signed or not) or in
// hexadecimal; NONE for a byte that is no push of a constant.
enum class ConstantForm : uint8_t { NONE, DECIMAL, SIGNED, HEX };

// The texts of the constants 0 to 255 in decimal and in hexadecimal (in
// lower case, after 0x), made when the program is built: most constants are
// small, and take their text without a conversion. Eight bytes of space, so
// that a text moves as one piece.
struct SmallConstant {
  char text[8];
  uint8_t size;
};

constexpr std::array<SmallConstant, 256> MakeSmallConstants(int base) {
  std::array<SmallConstant, 256> texts{};
  for (unsigned value = 0; value < 256; ++value) {
    SmallConstant& constant = texts[value];
    char* at = constant.text;
    if (base == 16) {
      *at++ = '0';
      *at++ = 'x';
      if (value >= 16) *at++ = "0123456789abcdef"[value >> 4];
      *at++ = "0123456789abcdef"[value & 15];
    } else {
      if (value >= 100) *at++ = static_cast<char>('0' + value / 100);
      if (value >= 10) *at++ = static_cast<char>('0' + value / 10 % 10);
      *at++ = static_cast<char>('0' + value % 10);
    }
    constant.size = static_cast<uint8_t>(at - constant.text);
  }
  return texts;
}

constexpr std::array<SmallConstant, 256> SMALL_DECIMAL = MakeSmallConstants(10);
constexpr std::array<SmallConstant, 256> SMALL_HEX = MakeSmallConstants(16);

// Writes the constant `value` at `text` (with room for MAX_CONSTANT_TEXT
// characters) in `form`; only a four-byte decimal constant is signed.
// Returns the end of its text.
char* PutConstant(char* text, ConstantForm form, uint32_t value) {
  const bool hex = form == ConstantForm::HEX;
  // A signed constant below 0 has its sign bit set, and so passes 255.
  if (value < 256) {
    const SmallConstant& constant = (hex ? SMALL_HEX : SMALL_DECIMAL)[value];
    std::memcpy(text, constant.text, sizeof constant.text);
    return text + constant.size;
  }
  if (hex) {
    text[0] = '0';
    text[1] = 'x';
    return PutNumber(text + 2, value, 16);
  }
  if (form == ConstantForm::SIGNED) return PutNumber(text, static_cast<int32_t>(value), 10);
  return PutNumber(text, value, 10);
}

// The space in which a parameter's name and an output keyword move as one
// piece when they fit there.
constexpr size_t PADDED_NAME = 16;
constexpr size_t PADDED_KEYWORD = 8;

// A word of a run, padded so that it moves as one piece: a name at the
// start of its space, a keyword at the end of its.
template <size_t SIZE>
struct PaddedWord {
  std::array<char, SIZE> text{};
  uint8_t size = 0;  // 0: the byte has no word
  std::string_view View() const { return {text.data(), size}; }
};

// The words of runs by byte, made from the vocabulary when the program is
// built: every operand, operation and output of every run looks one up.
struct RunWords {
  std::array<PaddedWord<PADDED_NAME>, 256> parameters{};  // by number, in lower case
  std::array<PaddedWord<2>, 256> operators{};             // the first row of each opcode
  std::array<OperatorUse, 256> uses{};
  std::array<PaddedWord<PADDED_KEYWORD>, 256> outputs{};  // padded with blanks in front
  std::array<ConstantForm, 256> constants{};              // by push opcode
};

constexpr RunWords RUN_WORDS = [] {
  RunWords words{};
  for (const NameTableRow* row = OperandNames; row->name != nullptr; ++row) {
    const std::string_view name = row->name;
    if (name.size() > PADDED_NAME) throw "an operand name too long for its padding";
    auto& word = words.parameters[static_cast<uint8_t>(row->value)];
    if (word.size != 0) continue;  // the first row of a number wins
    for (size_t i = 0; i < name.size(); ++i) word.text[i] = AsciiLower(name[i]);
    word.size = static_cast<uint8_t>(name.size());
  }
  for (const OperatorRow* row = Operators; row->text != nullptr; ++row) {
    const std::string_view text = row->text;
    if (text.size() > 2) throw "an operator too long for its padding";
    auto& word = words.operators[ByteOf(row->opcode)];
    if (word.size != 0) continue;
    text.copy(word.text.data(), text.size());
    word.size = static_cast<uint8_t>(text.size());
    words.uses[ByteOf(row->opcode)] = row->use;
  }
  for (const NameTableRow* row = OutputKeywords; row->name != nullptr; ++row) {
    const std::string_view keyword = row->name;
    if (keyword.size() > PADDED_KEYWORD) throw "an output keyword too long for its padding";
    auto& word = words.outputs[static_cast<uint8_t>(row->value)];
    if (word.size != 0) continue;
    word.text.fill(' ');
    keyword.copy(word.text.data() + PADDED_KEYWORD - keyword.size(), keyword.size());
    word.size = static_cast<uint8_t>(keyword.size());
  }
  // The first width whose push is the opcode, in hex before decimal.
  for (const PushWidth& width : PushWidths) {
    ConstantForm& hex = words.constants[ByteOf(width.hex)];
    if (hex == ConstantForm::NONE) hex = ConstantForm::HEX;
    ConstantForm& decimal = words.constants[ByteOf(width.decimal)];
    if (decimal == ConstantForm::NONE) {
      decimal = width.bytes == 4 ? ConstantForm::SIGNED : ConstantForm::DECIMAL;
    }
  }
  return words;
}();

}  // namespace

char* ExprPrinter::Grow(size_t used, size_t count) {
  const size_t capacity = std::max({2 * capacity_, used + count, size_t{256}});
  std::unique_ptr<char[]> grown = NewBuffer<char>(capacity);
  if (used > 0) std::memcpy(grown.get(), text_.get(), used);
  text_ = std::move(grown);
  capacity_ = capacity;
  return text_.get();
}

// The text of one run while it is printed: the operands that wait in the
// run, each one's text a stretch of the text; the stretches follow each
// other in the order of the stack, so that an operation joins the top two
// where they stand. A right-nested expression keeps one operand per level
// waiting. The texts begin after the keyword's space, whose last blank is
// the one between the keyword and its operand. The run lives in the
// printer's `Print` alone, so that its state can stay in registers while
// its characters are written.
struct ExprPrinter::Run {
  explicit Run(ExprPrinter& owner)
      : printer(owner),
        text(owner.Reserve(0, KEYWORD_SPACE)),
        capacity(owner.capacity_),
        pending(owner.pending_.data()),
        pendingCapacity(owner.pending_.size()) {
    std::memset(text, ' ', KEYWORD_SPACE);
  }

  // Makes room for `count` more characters of text.
  void Reserve(size_t count) {
    if (capacity - size < count) {
      text = printer.Grow(size, count);
      capacity = printer.capacity_;
    }
  }

  void Push(Opcode op, std::span<const uint8_t> operand) {
    if (depth == pendingCapacity) {
      printer.pending_.resize(2 * depth + 16);
      pending = printer.pending_.data();
      pendingCapacity = printer.pending_.size();
    }
    if (op == Opcode::PUSH_PARAM) {
      const PaddedWord<PADDED_NAME>& name = RUN_WORDS.parameters[operand[0]];
      if (name.size == 0) {
        ++printer.failedAt_;  // the operand that names no parameter
        Fail(ErrorCode::DAMAGED_PARAMETER);
      }
      Reserve(PADDED_NAME);
      std::memcpy(text + size, name.text.data(), PADDED_NAME);
      pending[depth++] = {size, Opcode::PUSH_PARAM};
      size += name.size;
      return;
    }
    // The operand is made by PUSH_L_DEC or PUSH_L_HEX, for any width.
    const ConstantForm form = RUN_WORDS.constants[ByteOf(op)];
    if (form == ConstantForm::NONE) InvalidRun();
    Reserve(MAX_CONSTANT_TEXT);
    const char* end = PutConstant(text + size, form, LittleEndian(operand));
    pending[depth++] = {size, form == ConstantForm::HEX ? Opcode::PUSH_L_HEX : Opcode::PUSH_L_DEC};
    size = end - text;
  }

  void Binary(Opcode op) {
    if (depth < 2) InvalidRun();
    const std::string_view symbol = RUN_WORDS.operators[ByteOf(op)].View();
    if (symbol.empty()) InvalidRun();
    const size_t right = pending[--depth].begin;
    Operand& left = pending[depth - 1];
    Reserve(symbol.size() + 2);
    // Every operation stands in parentheses; a chaining operator that meets
    // a left operand of its own kind extends that operand's group instead,
    // in place of the group's closing parenthesis.
    if (left.op == op && RUN_WORDS.uses[ByteOf(op)] == OperatorUse::CHAIN) {
      MoveText(text + right - 1 + symbol.size(), text + right, size - right);
      CopyText(text + right - 1, symbol);
      size += symbol.size() - 1;
    } else {
      // "(" left symbol right ")", moving each stretch once.
      const size_t begin = left.begin;
      MoveText(text + right + 1 + symbol.size(), text + right, size - right);
      CopyText(text + right + 1, symbol);
      MoveText(text + begin + 1, text + begin, right - begin);
      text[begin] = '(';
      size += symbol.size() + 1;
    }
    text[size++] = ')';
    left.op = op;
  }

  void Unary(Opcode op) {
    if (depth == 0) InvalidRun();
    const std::string_view symbol = RUN_WORDS.operators[ByteOf(op)].View();
    Operand& top = pending[depth - 1];
    const size_t begin = top.begin;
    Reserve(symbol.size());
    MoveText(text + begin + symbol.size(), text + begin, size - begin);
    CopyText(text + begin, symbol);
    size += symbol.size();
    top.op = op;
  }

  // An output takes the top operand; only the output that takes the last
  // one gives the run's text, its keyword before it: true, with the text in
  // `result`.
  bool Output(Opcode op, std::span<const uint8_t> operand, std::string_view* result) {
    if (depth == 0) InvalidRun();
    // The keyword of DEC is DEC and the character '0' + the digit count
    // (DEC3 for 3), at the end of its padding as a short keyword. Only DEC
    // has an operand.
    PaddedWord<PADDED_KEYWORD> keyword = RUN_WORDS.outputs[ByteOf(op)];
    if (op == Opcode::OUT_DEC) {
      const char digits = static_cast<char>('0' + operand[0]);
      keyword = {{' ', ' ', ' ', ' ', 'D', 'E', 'C', digits}, 4};
    } else if (keyword.size == 0) {
      InvalidRun();
    }
    if (--depth > 0) {
      size = pending[depth].begin;
      return false;
    }
    // Only a damaged digit count puts a line end into the text.
    printer.lineEnd_ = keyword.text[PADDED_KEYWORD - 1] == '\n';
    // The keyword ends where the blank before the operand begins.
    std::memcpy(text + KEYWORD_SPACE - 1 - PADDED_KEYWORD, keyword.text.data(), PADDED_KEYWORD);
    const size_t start = KEYWORD_SPACE - 1 - keyword.size;
    *result = {text + start, size - start};
    return true;
  }

  // At END, which stays where it is: the operands above the bottom one are
  // popped from it, and the bottom one is the text of the run.
  std::string_view Bottom() {
    if (depth == 0) InvalidRun();
    if (depth > 1) size = pending[1].begin;
    return {text + KEYWORD_SPACE, size - KEYWORD_SPACE};
  }

  ExprPrinter& printer;
  char* text;
  size_t capacity;
  size_t size = KEYWORD_SPACE;
  Operand* pending;
  size_t pendingCapacity;
  size_t depth = 0;  // the operands waiting, at the start of `pending`
};

std::string_view ExprPrinter::Print(std::span<const uint8_t> code, size_t& position) {
  static_assert(PADDED_KEYWORD < KEYWORD_SPACE);
  Run run(*this);
  lineEnd_ = false;
  for (size_t at = position;;) {
    failedAt_ = at;
    if (at >= code.size()) InvalidRun();
    const InstructionShape shape = ShapeOf(code[at]);
    // A byte that is no opcode has length 0, and any item-level instruction
    // (a string with its bytes too) fails below. An instruction's operands
    // lie inside the sequence before they are read.
    const size_t length = shape.length;
    if (length == 0 || code.size() - at < length) InvalidRun();
    const std::span<const uint8_t> operand = code.subspan(at + 1, length - 1);
    const Opcode op = static_cast<Opcode>(code[at]);
    std::string_view result;
    switch (shape.kind) {
      case OpcodeClass::PUSH:
        run.Push(op, operand);
        break;
      case OpcodeClass::BINARY:
        run.Binary(op);
        break;
      case OpcodeClass::UNARY:
        run.Unary(op);
        break;
      case OpcodeClass::OUTPUT:
        if (run.Output(op, operand, &result)) {
          position = at + length;
          return result;
        }
        break;
      case OpcodeClass::END:
        position = at;
        return run.Bottom();
      default:
        InvalidRun();
    }
    at += length;
  }
}

std::string ExprText(std::span<const uint8_t> code) {
  ExprPrinter printer;
  size_t position = 0;
  return std::string(printer.Print(code, position));
}

}  // namespace pincomp
