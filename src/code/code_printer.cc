#include "code/code_printer.h"

#include <array>
#include <cstdint>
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

void PrintLiteral(Opcode op, std::span<const uint8_t> operands) {
  const uint8_t byte = operands[0];
  switch (op) {
    case Opcode::LIT_STRING: {
      // The bytes as they are, zero bytes too; a string holds no escapes.
      std::string item = "\"";
      item.append(reinterpret_cast<const char*>(operands.data()) + 1, byte);
      item += '"';
      PutItem(item);
      return;
    }
    case Opcode::LIT_QUOTED:
      PutItem(std::string{'\'', static_cast<char>(byte)});
      return;
    case Opcode::LIT_NAMED:
      if (const std::string_view name = ControlCharName(byte); name.data() != nullptr) {
        PutItem(name);
      } else {
        PutItem(NumberText(byte, 16, 2, "0x"));
      }
      return;
    case Opcode::LIT_DEC:
      PutItem(NumberText(byte));
      return;
    case Opcode::LIT_HEX:
      PutItem(NumberText(byte, 16, 2, "0x"));
      return;
    case Opcode::LIT_OCT:
      PutItem(NumberText(byte, 8, 1, "0"));
      return;
    case Opcode::LIT_CTRL:
      PutItem(std::string{'^', static_cast<char>(byte + 64)});
      return;
    default:
      InvalidItem();
  }
}

}  // namespace

void PrintCode(bool mayWrap) {
  PendingFactor = 1;
  ExprPrinter expressions;  // shared by the runs of the sequence
  bool first_item = true;
  for (;;) {
    const std::span<const uint8_t> rest = CodePtr.Rest();
    if (rest.empty()) InvalidItem();
    const InstructionInfo* info = FindInstruction(rest[0]);
    if (info == nullptr) InvalidItem();
    if (info->kind == OpcodeClass::END) return;
    if (first_item) {
      first_item = false;
    } else {
      BlankPending = true;
    }
    WrapEnabled = mayWrap && !OldFormat;
    const Opcode op = info->opcode;
    if (info->kind == OpcodeClass::PUSH) {
      // The run is one item, however long; it checks its own bytes.
      PutItem(expressions.Print());
    } else {
      const size_t length = InstructionLength(rest, 0);
      if (length == 0) InvalidItem();
      const std::span<const uint8_t> operands = rest.subspan(1, length - 1);
      CodePtr.Advance(length);
      switch (info->kind) {
        case OpcodeClass::REP:
          PutItem(NumberText(operands[0] + 1, 10, 1, "REP"));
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
    }
    WrapEnabled = false;
  }
}

}  // namespace pincomp
