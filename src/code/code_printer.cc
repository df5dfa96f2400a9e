#include "code/code_printer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "code/code_cursor.h"
#include "code/expression_printer.h"
#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/command_line.h"
#include "driver/diagnostics.h"
#include "driver/format.h"
#include "driver/text_writer.h"
#include "model/name_table.h"

namespace pincomp {
namespace {

[[noreturn]] void InvalidItem() {
  Fatal(STATUS_INVALID_FILE, "Invalid DOT file (case 1)");
}

int16_t SignedWord(std::span<const uint8_t> bytes) {
  return static_cast<int16_t>(bytes[0] | bytes[1] << 8);
}

// An old position reference: its name, the factor that an OLD_FACTOR before
// it set, and its offset, which always carries a sign (L+0, D4*10-1).
void PrintPositionReference(Opcode op, std::span<const uint8_t> operands) {
  const uint8_t digits = op == Opcode::OLD_DEC ? operands[0] : 0;
  const std::span<const uint8_t> offset = op == Opcode::OLD_DEC ? operands.subspan(1) : operands;
  const PositionReference* reference = FindReferenceByOld(op);
  if (reference == nullptr) InvalidItem();
  // A counted reference shows its count, whatever it is (D3).
  const std::string name =
      reference->counted ? Format("%s%d", reference->name, digits) : reference->name;
  const long value = offset.size() == 1 ? static_cast<int8_t>(offset[0]) : SignedWord(offset);
  if (PendingFactor == 1) {
    PutText("%s%+ld", name.c_str(), value);
  } else {
    PutText("%s*%d%+ld", name.c_str(), PendingFactor, value);
    PendingFactor = 1;
  }
}

// The name of a control character by its byte, found once for each byte
// from the vocabulary: most literals of a decompiled sequence are named. A
// byte without a name has a view without data.
std::string_view ControlCharName(uint8_t byte) {
  static const std::array<std::string_view, 256> names = [] {
    std::array<std::string_view, 256> views{};
    for (int value = 0; value < 256; ++value) {
      if (const char* name = NameOf(value, ControlCharNames)) views[value] = name;
    }
    return views;
  }();
  return names[byte];
}

// The texts of literals and repeat counts, made in place: a decompiled
// sequence is mostly literals, and each costs only the writing of its few
// characters. Each gives the text that "%d", "0x%.2X" and "0%o" give.
class ByteText {
 public:
  // `prefix` (of at most 3 characters), then `value` (at most 999).
  static ByteText Decimal(std::string_view prefix, unsigned value) {
    ByteText text(prefix);
    if (value >= 100) text.Put('0' + value / 100);
    if (value >= 10) text.Put('0' + value / 10 % 10);
    text.Put('0' + value % 10);
    return text;
  }
  static ByteText Hex(uint8_t byte) {
    ByteText text("0x");
    text.Put("0123456789ABCDEF"[byte >> 4]);
    text.Put("0123456789ABCDEF"[byte & 15]);
    return text;
  }
  static ByteText Octal(uint8_t byte) {
    ByteText text("0");
    if (byte >= 64) text.Put('0' + (byte >> 6));
    if (byte >= 8) text.Put('0' + (byte >> 3 & 7));
    text.Put('0' + (byte & 7));
    return text;
  }
  // Two characters: a mark and a byte, as in 'A or ^[.
  static ByteText Marked(char mark, char byte) {
    ByteText text({&mark, 1});
    text.Put(byte);
    return text;
  }

  operator std::string_view() const { return {text_, size_}; }

 private:
  explicit ByteText(std::string_view prefix) : size_(prefix.copy(text_, 3)) {}
  void Put(int c) { text_[size_++] = static_cast<char>(c); }

  char text_[6];
  size_t size_;
};

// Writes a mark and a character as one item; any byte may stand after the
// mark in a damaged file, a line end too.
void PutMarked(char mark, char c) {
  const ByteText text = ByteText::Marked(mark, c);
  if (c == '\n') {
    PutItem(text);
  } else {
    PutWord(text);
  }
}

// Writes the literal `op` whose operands begin at `operands`: a name, a
// number or a character word, or the string that the length operand counts.
void PrintLiteral(Opcode op, std::span<const uint8_t> operands) {
  const uint8_t byte = operands[0];
  switch (op) {
    case Opcode::LIT_STRING: {
      // The bytes as they are, zero bytes too; a string holds no escapes,
      // but a damaged one may hold a line end.
      char item[1 + 255 + 1];
      item[0] = '"';
      std::memcpy(item + 1, operands.data() + 1, byte);
      item[1 + byte] = '"';
      if (std::memchr(operands.data() + 1, '\n', byte) == nullptr) {
        PutWord({item, size_t{byte} + 2});
      } else {
        PutItem({item, size_t{byte} + 2});
      }
      return;
    }
    case Opcode::LIT_QUOTED:
      PutMarked('\'', static_cast<char>(byte));
      return;
    case Opcode::LIT_NAMED:
      if (const std::string_view name = ControlCharName(byte); name.data() != nullptr) {
        PutWord(name);
      } else {
        PutWord(ByteText::Hex(byte));
      }
      return;
    case Opcode::LIT_DEC:
      PutWord(ByteText::Decimal({}, byte));
      return;
    case Opcode::LIT_HEX:
      PutWord(ByteText::Hex(byte));
      return;
    case Opcode::LIT_OCT:
      PutWord(ByteText::Octal(byte));
      return;
    case Opcode::LIT_CTRL:
      PutMarked('^', static_cast<char>(byte + 64));
      return;
    default:
      InvalidItem();
  }
}

}  // namespace

void PrintCode(bool mayWrap) {
  PendingFactor = 1;
  const bool wrap = mayWrap && !OldFormat;
  // Nothing is appended to the pool while a sequence is printed: its bytes
  // stay where they are, and the cursor moves once, onto the END.
  const std::span<const uint8_t> code = CodePtr.Rest();
  size_t position = 0;
  ExprPrinter expressions;  // shared by the runs of the sequence
  bool first_item = true;
  for (;;) {
    if (position >= code.size()) InvalidItem();
    const uint8_t opcode = code[position];
    const InstructionShape shape = ShapeOf(opcode);
    if (shape.length == 0) InvalidItem();
    if (shape.kind == OpcodeClass::END) break;
    // A run checks its own bytes; any other item is whole before it is
    // written, a string with the bytes that its length operand counts.
    size_t length = 0;
    std::span<const uint8_t> operands;
    if (shape.kind != OpcodeClass::PUSH) {
      const size_t rest = code.size() - position;
      length = shape.length;
      if (opcode == ByteOf(Opcode::LIT_STRING) && rest >= length) length += code[position + 1];
      if (rest < length) InvalidItem();
      operands = code.subspan(position + 1, length - 1);
    }
    if (first_item) {
      first_item = false;
    } else {
      BlankPending = true;
    }
    WrapEnabled = wrap;
    const Opcode op = static_cast<Opcode>(opcode);
    position += length;
    switch (shape.kind) {
      case OpcodeClass::PUSH: {
        // The run is one item, however long.
        size_t end = position;  // apart, so that `position` stays in a register
        const std::string_view run = expressions.Print(code, end);
        position = end;
        if (expressions.HoldsLineEnd()) {
          PutItem(run);
        } else {
          PutWord(run);
        }
        break;
      }
      case OpcodeClass::REP:
        PutWord(ByteText::Decimal("REP", operands[0] + 1));
        break;
      case OpcodeClass::POSITION:
        PrintPositionReference(op, operands);
        break;
      case OpcodeClass::FACTOR:
        // Not an item: it writes nothing, and the item after it is
        // separated from the one before it by the blank already pending.
        PendingFactor = operands[0];
        first_item = true;
        break;
      case OpcodeClass::LITERAL:
        PrintLiteral(op, operands);
        break;
      default:  // operators and outputs stand only inside a run
        InvalidItem();
    }
    WrapEnabled = false;
  }
  CodePtr.Advance(position);
}

}  // namespace pincomp
