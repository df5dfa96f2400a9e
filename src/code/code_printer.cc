#include "code/code_printer.h"

#include <algorithm>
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

// The text of a literal or a repeat count of one byte value, made when the
// program is built: a decompiled sequence is mostly literals, and each then
// costs only the move of its few characters. Eight bytes of room, so that
// the text moves as one piece.
struct ShortText {
  char text[8];
  uint8_t size;
  // The text is written apart, as an item that may hold anything: it holds
  // an LF, which a damaged byte may put there, or (with size 0) it is a name
  // too long for its room, written from the vocabulary.
  bool apart;
};

using ShortTexts = std::array<ShortText, 256>;

// The texts that `make` gives for each byte: it puts the characters of one
// at its argument and returns their end.
template <typename Make>
constexpr ShortTexts MakeTexts(Make make) {
  ShortTexts texts{};
  for (int byte = 0; byte < 256; ++byte) {
    ShortText& text = texts[byte];
    const char* end = make(text.text, static_cast<uint8_t>(byte));
    text.size = static_cast<uint8_t>(end - text.text);
    for (uint8_t i = 0; i < text.size; ++i) text.apart = text.apart || text.text[i] == '\n';
  }
  return texts;
}

// The decimal digits of `value` (at most 999) at `at`.
constexpr char* PutDecimal(char* at, unsigned value) {
  if (value >= 100) *at++ = static_cast<char>('0' + value / 100);
  if (value >= 10) *at++ = static_cast<char>('0' + value / 10 % 10);
  *at++ = static_cast<char>('0' + value % 10);
  return at;
}

// The texts that "%d", "0x%.2X" and "0%o" give, the character words 'c and
// ^X, and the repeat counts REP1 to REP256.
constexpr ShortTexts DECIMAL_TEXTS =
    MakeTexts([](char* at, uint8_t byte) { return PutDecimal(at, byte); });
constexpr ShortTexts HEX_TEXTS = MakeTexts([](char* at, uint8_t byte) {
  *at++ = '0';
  *at++ = 'x';
  *at++ = "0123456789ABCDEF"[byte >> 4];
  *at++ = "0123456789ABCDEF"[byte & 15];
  return at;
});
constexpr ShortTexts OCTAL_TEXTS = MakeTexts([](char* at, uint8_t byte) {
  *at++ = '0';
  if (byte >= 64) *at++ = static_cast<char>('0' + (byte >> 6));
  if (byte >= 8) *at++ = static_cast<char>('0' + (byte >> 3 & 7));
  *at++ = static_cast<char>('0' + (byte & 7));
  return at;
});
constexpr ShortTexts QUOTED_TEXTS = MakeTexts([](char* at, uint8_t byte) {
  *at++ = '\'';
  *at++ = static_cast<char>(byte);
  return at;
});
constexpr ShortTexts CONTROL_TEXTS = MakeTexts([](char* at, uint8_t byte) {
  *at++ = '^';
  *at++ = static_cast<char>(byte + 64);
  return at;
});
constexpr ShortTexts REPEAT_TEXTS = MakeTexts([](char* at, uint8_t byte) {
  *at++ = 'R';
  *at++ = 'E';
  *at++ = 'P';
  return PutDecimal(at, byte + 1u);
});

// The texts of named literals: the first name of each byte in the
// vocabulary, and a byte without one in hex. Made once from the vocabulary
// (which is no constant of the build); a name too long for its room is
// marked with size 0 and written from the vocabulary.
const ShortTexts& NamedTexts() {
  static const ShortTexts texts = [] {
    ShortTexts named = HEX_TEXTS;
    bool taken[256] = {};
    for (const NameTableRow* row = ControlCharNames; row->name != nullptr; ++row) {
      if (row->value < 0 || row->value > 255 || taken[row->value]) continue;
      taken[row->value] = true;
      const std::string_view name = row->name;
      ShortText& text = named[row->value];
      text = {};
      if (name.size() <= sizeof text.text) {
        name.copy(text.text, name.size());
        text.size = static_cast<uint8_t>(name.size());
      }
      text.apart = text.size == 0 || name.find('\n') != std::string_view::npos;
    }
    return named;
  }();
  return texts;
}

// The opcodes whose item is one of 256 texts by their one operand byte: the
// one-byte literals and the repeat count.
constexpr Opcode SHORT_ITEMS[] = {Opcode::REP,     Opcode::LIT_QUOTED, Opcode::LIT_NAMED,
                                  Opcode::LIT_DEC, Opcode::LIT_HEX,    Opcode::LIT_OCT,
                                  Opcode::LIT_CTRL};
static_assert(std::ranges::all_of(SHORT_ITEMS,
                                  [](Opcode op) { return ShapeOf(ByteOf(op)).length == 2; }),
              "a short item is its opcode and one operand byte");

// The texts of an opcode of `SHORT_ITEMS`; null for any other. (A switch,
// not a table of addresses, which the loader would have to fix at every
// start.)
const ShortTexts* ShortTextsOf(Opcode op) {
  switch (op) {
    case Opcode::REP:
      return &REPEAT_TEXTS;
    case Opcode::LIT_QUOTED:
      return &QUOTED_TEXTS;
    case Opcode::LIT_NAMED:
      return &NamedTexts();
    case Opcode::LIT_DEC:
      return &DECIMAL_TEXTS;
    case Opcode::LIT_HEX:
      return &HEX_TEXTS;
    case Opcode::LIT_OCT:
      return &OCTAL_TEXTS;
    case Opcode::LIT_CTRL:
      return &CONTROL_TEXTS;
    default:
      return nullptr;
  }
}

// The texts of each opcode of `SHORT_ITEMS` by its byte; null for any other
// opcode. Made once, with the named literals.
const std::array<const ShortTexts*, 256>& TextsByOpcode() {
  static const std::array<const ShortTexts*, 256> texts = [] {
    std::array<const ShortTexts*, 256> by_opcode{};
    for (Opcode op : SHORT_ITEMS) by_opcode[ByteOf(op)] = ShortTextsOf(op);
    return by_opcode;
  }();
  return texts;
}

// The item of the string literal whose operands are `operands`, made at
// `item` (of 257 bytes): the bytes that its length operand counts, as they
// are, zero bytes too, in quotes. A string holds no escapes.
std::string_view StringItem(char* item, std::span<const uint8_t> operands) {
  const uint8_t count = operands[0];
  item[0] = '"';
  std::memcpy(item + 1, operands.data() + 1, count);
  item[1 + count] = '"';
  return {item, size_t{count} + 2};
}

}  // namespace

void PrintCode(bool mayWrap) {
  PendingFactor = 1;
  // The items go through a sink that holds the writer's state; an error
  // hands it back as the sink goes, with what was written before it.
  ItemSink out(mayWrap && !OldFormat);
  // Nothing is appended to the pool while a sequence is printed: its bytes
  // stay where they are, and the cursor moves once, onto the END.
  const std::span<const uint8_t> code = CodePtr.Rest();
  const std::array<const ShortTexts*, 256>& texts_by_opcode = TextsByOpcode();
  size_t position = 0;
  ExprPrinter expressions;  // shared by the runs of the sequence
  char string_item[1 + 255 + 1];
  bool first_item = true;
  // Every item but the first (and the first after a factor) comes after a
  // blank.
  const auto separate_item = [&first_item, &out] {
    if (first_item) {
      first_item = false;
    } else {
      out.BlankBefore();
    }
  };
  for (;;) {
    if (position >= code.size()) InvalidItem();
    const uint8_t opcode = code[position];
    // Most items are one-byte literals: their text is found by their two
    // bytes alone.
    if (const ShortTexts* texts = texts_by_opcode[opcode]) {
      if (code.size() - position < 2) InvalidItem();
      const uint8_t byte = code[position + 1];
      position += 2;
      separate_item();
      const ShortText& text = (*texts)[byte];
      if (!text.apart) {
        out.ShortWord(text.text, text.size);
      } else if (text.size != 0) {
        out.Item({text.text, text.size});
      } else {
        out.Item(NameOf(byte, ControlCharNames));
      }
      continue;
    }
    const InstructionShape shape = ShapeOf(opcode);
    if (shape.kind == OpcodeClass::PUSH) {
      // A run, which checks its own bytes, is one item, however long.
      separate_item();
      size_t end = position;  // apart, so that `position` stays in a register
      const std::string_view run = expressions.Print(code, end);
      position = end;
      if (expressions.HoldsLineEnd()) {
        out.Item(run);
      } else {
        out.Word(run);
      }
      continue;
    }
    if (shape.length == 0) InvalidItem();
    if (shape.kind == OpcodeClass::END) break;
    // Any other item is whole before it is written, a string with the bytes
    // that its length operand counts.
    const size_t rest = code.size() - position;
    size_t length = shape.length;
    if (opcode == ByteOf(Opcode::LIT_STRING) && rest >= length) length += code[position + 1];
    if (rest < length) InvalidItem();
    const std::span<const uint8_t> operands = code.subspan(position + 1, length - 1);
    separate_item();
    const Opcode op = static_cast<Opcode>(opcode);
    position += length;
    switch (shape.kind) {
      case OpcodeClass::POSITION:
        out.Apart([op, operands] { PrintPositionReference(op, operands); });
        break;
      case OpcodeClass::FACTOR:
        // Not an item: it writes nothing, and the item after it is
        // separated from the one before it by the blank already pending.
        PendingFactor = operands[0];
        first_item = true;
        break;
      case OpcodeClass::LITERAL: {
        // The one literal that is no short item. A damaged string may hold
        // a line end.
        if (op != Opcode::LIT_STRING) InvalidItem();
        const std::string_view item = StringItem(string_item, operands);
        if (std::memchr(item.data() + 1, '\n', operands[0]) == nullptr) {
          out.Word(item);
        } else {
          out.Item(item);
        }
        break;
      }
      default:  // operators and outputs stand only inside a run
        InvalidItem();
    }
  }
  CodePtr.Advance(position);
}

}  // namespace pincomp
