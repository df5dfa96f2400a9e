#include "code/code_printer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "code/expression_printer.h"
#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/failure.h"
#include "driver/format.h"
#include "driver/text_writer.h"
#include "model/name_table.h"

namespace pincomp {
namespace {

[[noreturn]] void InvalidItem() {
  Fail(ErrorCode::DAMAGED_CODE);
}

int16_t SignedWord(std::span<const uint8_t> bytes) {
  return static_cast<int16_t>(bytes[0] | bytes[1] << 8);
}

// An old position reference: its name, the factor that an OLD_FACTOR before
// it set, and its offset, which always carries a sign (L+0, D4*10-1).
void PrintPositionReference(TextWriter& out, Opcode op, std::span<const uint8_t> operands,
                            uint16_t& pendingFactor) {
  const uint8_t digits = op == Opcode::OLD_DEC ? operands[0] : 0;
  const std::span<const uint8_t> offset = op == Opcode::OLD_DEC ? operands.subspan(1) : operands;
  const PositionReference* reference = FindReferenceByOld(op);
  if (reference == nullptr) InvalidItem();
  // A counted reference shows its count, whatever it is (D3).
  const std::string name =
      reference->counted ? Format("%s%d", reference->name, digits) : reference->name;
  const long value = offset.size() == 1 ? static_cast<int8_t>(offset[0]) : SignedWord(offset);
  if (pendingFactor == 1) {
    out.PutText("%s%+ld", name.c_str(), value);
  } else {
    out.PutText("%s*%d%+ld", name.c_str(), pendingFactor, value);
    pendingFactor = 1;
  }
}

// The text of a literal or a repeat count of one byte value, made when the
// program is built: a decompiled sequence is mostly literals, and each then
// costs only the move of its few characters. Eight bytes of space, so that
// the text moves as one piece.
struct ShortText {
  char text[8];
  uint8_t size;
  // The text is written apart, as an item that may hold anything: it holds
  // an LF, which a damaged byte may put there, or (with size 0) it is a name
  // too long for its space, written from the vocabulary.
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

// The texts of named literals: the first name of each byte among the
// control-character names, and a byte without one in hex; a name too long
// for its space is marked with size 0 and written from the vocabulary.
constexpr ShortTexts NAMED_TEXTS = [] {
  ShortTexts named = HEX_TEXTS;
  for (size_t byte = 0; byte < 256; ++byte) {
    if (ControlNameOfByte[byte] == nullptr) continue;
    const std::string_view name = ControlNameOfByte[byte];
    ShortText& text = named[byte];
    text = {};
    if (name.size() <= sizeof text.text) {
      name.copy(text.text, name.size());
      text.size = static_cast<uint8_t>(name.size());
    }
    text.apart = text.size == 0 || name.find('\n') != std::string_view::npos;
  }
  return named;
}();

// The opcodes whose item is one of 256 texts by their one operand byte (the
// one-byte literals and the repeat count), each with its texts.
struct ShortItem {
  Opcode opcode;
  const ShortTexts& texts;
};
constexpr ShortItem SHORT_ITEMS[] = {
    {Opcode::REP, REPEAT_TEXTS},       {Opcode::LIT_QUOTED, QUOTED_TEXTS},
    {Opcode::LIT_NAMED, NAMED_TEXTS},  {Opcode::LIT_DEC, DECIMAL_TEXTS},
    {Opcode::LIT_HEX, HEX_TEXTS},      {Opcode::LIT_OCT, OCTAL_TEXTS},
    {Opcode::LIT_CTRL, CONTROL_TEXTS},
};
static_assert(std::all_of(std::begin(SHORT_ITEMS), std::end(SHORT_ITEMS),
                          [](const ShortItem& item) {
                            return ShapeOf(ByteOf(item.opcode)).length == 2;
                          }),
              "a short item is its opcode and one operand byte");

// The row of `SHORT_ITEMS` of each opcode byte, or -1. (Rows, not the
// addresses of the texts, which the loader would have to fix at every
// start.)
constexpr std::array<int8_t, 256> SHORT_ITEM_OF_OPCODE = [] {
  std::array<int8_t, 256> rows{};
  rows.fill(-1);
  for (size_t row = 0; row < std::size(SHORT_ITEMS); ++row) {
    rows[ByteOf(SHORT_ITEMS[row].opcode)] = static_cast<int8_t>(row);
  }
  return rows;
}();

// Writes the items of one sequence through a sink that holds the writer's
// state; an error hands it back as the sink goes, with what was written
// before it.
class SequencePrinter {
 public:
  SequencePrinter(TextWriter& out, bool wrap) : out_(out, wrap) {}

  // Every item but the first (and the first after a factor) comes after a
  // blank.
  void Separate() {
    if (firstItem_) {
      firstItem_ = false;
    } else {
      out_.BlankBefore();
    }
  }

  void ShortItem(const ShortTexts& texts, uint8_t byte) {
    Separate();
    const ShortText& text = texts[byte];
    if (!text.apart) {
      out_.ShortWord(text.text, text.size);
    } else if (text.size != 0) {
      out_.Item({text.text, text.size});
    } else {
      out_.Item(ControlNameOfByte[byte]);
    }
  }

  // A run, which checks its own bytes, is one item, however long; returns
  // where it ends.
  size_t Run(std::span<const uint8_t> code, size_t position) {
    inRun_ = true;
    Separate();
    const std::string_view run = expressions_.Print(code, position);
    if (expressions_.HoldsLineEnd()) {
      out_.Item(run);
    } else {
      out_.Word(run);
    }
    inRun_ = false;
    return position;
  }

  // The byte at which the item that begins at `item` was found broken: in
  // a run the one that its printer stopped at, elsewhere the item's first.
  size_t FailedAt(size_t item) const { return inRun_ ? expressions_.FailedAt() : item; }

  // Any other item, whole with its `operands`.
  void OtherItem(OpcodeClass kind, Opcode op, std::span<const uint8_t> operands) {
    switch (kind) {
      case OpcodeClass::POSITION:
        Separate();
        out_.Apart([this, op, operands] {
          PrintPositionReference(out_.Writer(), op, operands, pendingFactor_);
        });
        return;
      case OpcodeClass::FACTOR:
        // Not an item: it writes nothing, and the item after it is
        // separated from the one before it by the blank already pending.
        Separate();
        pendingFactor_ = operands[0];
        firstItem_ = true;
        return;
      case OpcodeClass::LITERAL:
        // The one literal that is no short item.
        if (op == Opcode::LIT_STRING) return StringItem(operands);
        break;
      default:  // operators and outputs stand only inside a run
        break;
    }
    InvalidItem();
  }

 private:
  // The bytes that a string's length operand counts, as they are, zero
  // bytes too, in quotes (a string holds no escapes). A damaged string may
  // hold a line end.
  void StringItem(std::span<const uint8_t> operands) {
    Separate();
    const uint8_t count = operands[0];
    stringItem_[0] = '"';
    std::memcpy(stringItem_ + 1, operands.data() + 1, count);
    stringItem_[1 + count] = '"';
    const std::string_view item(stringItem_, size_t{count} + 2);
    if (std::memchr(item.data() + 1, '\n', count) == nullptr) {
      out_.Word(item);
    } else {
      out_.Item(item);
    }
  }

  ItemSink out_;
  ExprPrinter expressions_;  // shared by the runs of the sequence
  uint16_t pendingFactor_ = 1;
  bool firstItem_ = true;
  bool inRun_ = false;  // a run is being printed
  char stringItem_[1 + 255 + 1];
};

// Writes the items from `position` on through `printer` and returns the
// position of the END; `position` is where the item being written begins.
size_t PrintItems(SequencePrinter& printer, std::span<const uint8_t> code, size_t& position) {
  for (;;) {
    if (position >= code.size()) InvalidItem();
    const uint8_t opcode = code[position];
    // Most items are one-byte literals: their text is found by their two
    // bytes alone.
    if (const int item = SHORT_ITEM_OF_OPCODE[opcode]; item >= 0) {
      if (code.size() - position < 2) InvalidItem();
      printer.ShortItem(SHORT_ITEMS[item].texts, code[position + 1]);
      position += 2;
      continue;
    }
    const InstructionShape shape = ShapeOf(opcode);
    if (shape.kind == OpcodeClass::PUSH) {
      position = printer.Run(code, position);
      continue;
    }
    if (shape.length == 0) InvalidItem();
    if (shape.kind == OpcodeClass::END) return position;
    // Any other item is whole before it is written, a string with the bytes
    // that its length operand counts.
    const size_t length = InstructionLength(code, position);
    if (length == 0) InvalidItem();
    printer.OtherItem(shape.kind, static_cast<Opcode>(opcode),
                      code.subspan(position + 1, length - 1));
    position += length;
  }
}

}  // namespace

size_t PrintCode(TextWriter& out, std::span<const uint8_t> code, bool wrap) {
  SequencePrinter printer(out, wrap);
  size_t position = 0;  // where the current item begins
  try {
    return PrintItems(printer, code, position);
  } catch (Failure& failure) {
    // The message stays the check's own; the byte that broke it goes with it.
    if (failure.offset < 0) {
      failure.offset = static_cast<long>(std::min(printer.FailedAt(position), code.size()));
    }
    throw;
  }
}

}  // namespace pincomp
