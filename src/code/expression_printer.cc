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

#include "code/code_cursor.h"
#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/case_map.h"
#include "driver/diagnostics.h"
#include "driver/format.h"
#include "model/name_table.h"

namespace pincomp {
namespace {

[[noreturn]] void InvalidRun() {
  Fatal(STATUS_INVALID_FILE, "Invalid DOT file (case 4)");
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
// small, and take their text without a conversion. Eight bytes of room, so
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

// The room in which a parameter's name and an output keyword move as one
// piece when they fit there.
constexpr size_t PADDED_NAME = 16;
constexpr size_t PADDED_KEYWORD = 8;

// The words of runs by byte, made once from the vocabulary: every operand,
// operation and output of every run looks one up. A byte without a word has
// a view without data.
class RunWords {
 public:
  RunWords() {
    for (int byte = 0; byte < 256; ++byte) {
      if (const char* name = NameOf(byte, OperandNames)) {
        lowerNames_[byte] = name;
        StrLower(lowerNames_[byte].data());
        parameters[byte] = lowerNames_[byte];
        parameters[byte].copy(paddedNames[byte].data(), PADDED_NAME);
      }
      if (const OperatorRow* row = FindOperator(static_cast<Opcode>(byte))) {
        operators[byte] = row->text;
        uses[byte] = row->use;
      }
      if (const char* keyword = NameOf(byte, OutputKeywords)) {
        outputs[byte] = keyword;
        paddedKeywords[byte].fill(' ');
        if (outputs[byte].size() <= PADDED_KEYWORD) {
          outputs[byte].copy(paddedKeywords[byte].end() - outputs[byte].size(), PADDED_KEYWORD);
        }
      }
    }
    // The first width whose push is the opcode, in hex before decimal.
    for (const PushWidth& width : PushWidths) {
      ConstantForm& hex = constants[ByteOf(width.hex)];
      if (hex == ConstantForm::NONE) hex = ConstantForm::HEX;
      ConstantForm& decimal = constants[ByteOf(width.decimal)];
      if (decimal == ConstantForm::NONE) {
        decimal = width.bytes == 4 ? ConstantForm::SIGNED : ConstantForm::DECIMAL;
      }
    }
  }
  RunWords(const RunWords&) = delete;
  RunWords& operator=(const RunWords&) = delete;

  std::array<std::string_view, 256> parameters{};  // by number, in lower case
  std::array<std::string_view, 256> operators{};   // the first row of each opcode
  std::array<OperatorUse, 256> uses{};
  std::array<std::string_view, 256> outputs{};
  // The names and keywords that fit, padded so that each moves as one
  // piece: a name at the start of its room, a keyword at the end of its.
  std::array<std::array<char, PADDED_NAME>, 256> paddedNames{};
  std::array<std::array<char, PADDED_KEYWORD>, 256> paddedKeywords{};
  std::array<ConstantForm, 256> constants{};  // by push opcode

 private:
  std::array<std::string, 256> lowerNames_;  // what `parameters` shows
};

const RunWords& Words() {
  static const RunWords words;
  return words;
}

}  // namespace

char* ExprPrinter::Grow(size_t used, size_t count) {
  const size_t capacity = std::max({2 * capacity_, used + count, size_t{256}});
  std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(capacity);
  if (used > 0) std::memcpy(grown.get(), text_.get(), used);
  text_ = std::move(grown);
  capacity_ = capacity;
  return text_.get();
}

std::string_view ExprPrinter::Print() {
  const std::span<const uint8_t> code = CodePtr.Rest();
  size_t position = 0;
  const std::string_view text = Print(code, position);
  CodePtr.Advance(position);
  return text;
}

std::string_view ExprPrinter::Print(std::span<const uint8_t> code, size_t& position) {
  // The operands that wait in the run, each one's text a stretch of the
  // text; the stretches follow each other in the order of the stack, so
  // that an operation joins the top two where they stand. A right-nested
  // expression keeps one operand per level waiting.
  // The texts begin after the keyword's room, whose last blank is the one
  // between the keyword and its operand.
  // The state of the run is kept in locals, which the writes of its
  // characters cannot touch, and stored back when the run ends.
  const RunWords& words = Words();
  char* text = Reserve(0, KEYWORD_ROOM);
  size_t capacity = capacity_;
  std::memset(text, ' ', KEYWORD_ROOM);
  size_t size = KEYWORD_ROOM;
  // Makes room for `count` more characters of text.
  const auto reserve = [&](size_t count) {
    if (capacity - size < count) {
      text = Grow(size, count);
      capacity = capacity_;
    }
  };
  size_t at = position;
  Operand* pending = pending_.data();
  size_t room = pending_.size();
  size_t depth = 0;  // the operands waiting, at the start of `pending`
  lineEnd_ = false;
  for (;;) {
    if (at >= code.size()) InvalidRun();
    const InstructionShape shape = ShapeOf(code[at]);
    // A byte that is no opcode has length 0, and any item-level instruction
    // (a string with its bytes too) fails below.
    const size_t length = shape.length;
    if (length == 0 || code.size() - at < length) InvalidRun();
    const std::span<const uint8_t> operand = code.subspan(at + 1, length - 1);
    const Opcode op = static_cast<Opcode>(code[at]);
    switch (shape.kind) {
      case OpcodeClass::PUSH: {
        at += length;
        if (depth == room) {
          pending_.resize(2 * depth + 16);
          pending = pending_.data();
          room = pending_.size();
        }
        if (op == Opcode::PUSH_PARAM) {
          const std::string_view name = words.parameters[operand[0]];
          if (name.data() == nullptr) Fatal(STATUS_INVALID_FILE, "Invalid DOT file (case 3)");
          reserve(name.size() + PADDED_NAME);
          if (name.size() <= PADDED_NAME) {
            std::memcpy(text + size, words.paddedNames[operand[0]].data(), PADDED_NAME);
          } else {
            CopyText(text + size, name);
          }
          pending[depth++] = {size, Opcode::PUSH_PARAM};
          size += name.size();
        } else {
          // The operand is made by PUSH_L_DEC or PUSH_L_HEX, for any width.
          const ConstantForm form = words.constants[ByteOf(op)];
          if (form == ConstantForm::NONE) InvalidRun();
          reserve(MAX_CONSTANT_TEXT);
          const char* end = PutConstant(text + size, form, LittleEndian(operand));
          pending[depth++] = {size,
                              form == ConstantForm::HEX ? Opcode::PUSH_L_HEX : Opcode::PUSH_L_DEC};
          size = end - text;
        }
        break;
      }
      case OpcodeClass::BINARY: {
        at += length;
        if (depth < 2) InvalidRun();
        const std::string_view symbol = words.operators[ByteOf(op)];
        if (symbol.data() == nullptr) InvalidRun();
        const size_t right = pending[--depth].begin;
        Operand& left = pending[depth - 1];
        reserve(symbol.size() + 2);
        // Every operation stands in parentheses; a chaining operator that
        // meets a left operand of its own kind extends that operand's group
        // instead, in place of the group's closing parenthesis.
        if (left.op == op && words.uses[ByteOf(op)] == OperatorUse::CHAIN) {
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
        break;
      }
      case OpcodeClass::UNARY: {
        at += length;
        if (depth == 0) InvalidRun();
        const std::string_view symbol = words.operators[ByteOf(op)];
        Operand& top = pending[depth - 1];
        const size_t begin = top.begin;
        reserve(symbol.size());
        MoveText(text + begin + symbol.size(), text + begin, size - begin);
        CopyText(text + begin, symbol);
        size += symbol.size();
        top.op = op;
        break;
      }
      case OpcodeClass::OUTPUT: {
        at += length;
        if (depth == 0) InvalidRun();
        // The keyword of DEC is DEC and the character '0' + the digit count
        // (DEC3 for 3), at the end of its padding as a short keyword.
        const char digits = static_cast<char>('0' + operand[0]);
        const char dec[PADDED_KEYWORD] = {' ', ' ', ' ', ' ', 'D', 'E', 'C', digits};
        std::string_view keyword = words.outputs[ByteOf(op)];
        const char* padded = words.paddedKeywords[ByteOf(op)].data();
        if (op == Opcode::OUT_DEC) {
          keyword = {dec + PADDED_KEYWORD - 4, 4};
          padded = dec;
        } else if (keyword.data() == nullptr) {
          InvalidRun();
        }
        // Only the output that takes the last operand gives the run's text.
        if (--depth > 0) {
          size = pending[depth].begin;
          break;
        }
        position = at;
        lineEnd_ = op == Opcode::OUT_DEC && digits == '\n';
        // The keyword ends where the blank before the operand begins.
        if (keyword.size() <= PADDED_KEYWORD) {
          std::memcpy(text + KEYWORD_ROOM - 1 - PADDED_KEYWORD, padded, PADDED_KEYWORD);
          const size_t start = KEYWORD_ROOM - 1 - keyword.size();
          return {text + start, size - start};
        }
        if (keyword.size() < KEYWORD_ROOM) {
          const size_t start = KEYWORD_ROOM - 1 - keyword.size();
          CopyText(text + start, keyword);
          return {text + start, size - start};
        }
        reserve(keyword.size());
        std::memmove(text + KEYWORD_ROOM - 1 + keyword.size(), text + KEYWORD_ROOM - 1,
                     size - (KEYWORD_ROOM - 1));
        std::memcpy(text + KEYWORD_ROOM - 1, keyword.data(), keyword.size());
        return {text + KEYWORD_ROOM - 1, size + keyword.size() - (KEYWORD_ROOM - 1)};
      }
      case OpcodeClass::END:
        // END stays where it is; the operands above the bottom one are
        // popped from it, and the bottom one is the text of the run.
        if (depth == 0) InvalidRun();
        if (depth > 1) size = pending[1].begin;
        position = at;
        return {text + KEYWORD_ROOM, size - KEYWORD_ROOM};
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
