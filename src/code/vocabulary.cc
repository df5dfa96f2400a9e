#include "code/vocabulary.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "code/instruction_set.h"

namespace pincomp {

using enum Opcode;

// clang-format off
const PositionReference PositionReferences[6] = {
    // name   counted  largest offset  output       shift  old opcode
    {"D",     true,    65535,          OUT_DEC,     0,     OLD_DEC},
    {"LH",    false,   65535,          OUT_WORD_LH, 0,     OLD_LH},
    {"HL",    false,   65535,          OUT_WORD_HL, 0,     OLD_HL},
    {"L",     false,   255,            OUT_BYTE,    0,     OLD_L},
    {"H",     false,   255,            OUT_BYTE,    8,     OLD_H},
    {nullptr, false,   0,              END,         0,     END},
};
// clang-format on

namespace {

// The control-character names and then the output keywords, whose values
// are moved above every byte, ended by one row whose name is null.
constexpr size_t CODE_WORD_ROWS = std::size(ControlCharNames) + std::size(OutputKeywords) - 1;
constexpr std::array<NameTableRow, CODE_WORD_ROWS> CODE_WORDS = [] {
  std::array<NameTableRow, CODE_WORD_ROWS> rows{};
  size_t next = 0;
  for (const NameTableRow* row = ControlCharNames; row->name != nullptr; ++row) rows[next++] = *row;
  for (const NameTableRow* row = OutputKeywords; row->name != nullptr; ++row) {
    rows[next++] = {row->name, static_cast<int16_t>(row->value + KEYWORD_VALUE_OFFSET)};
  }
  rows[next] = {nullptr, 0};
  return rows;
}();
static_assert([] {
  for (const NameTableRow* row = ControlCharNames; row->name != nullptr; ++row) {
    if (row->value < 0 || row->value >= KEYWORD_VALUE_OFFSET) return false;
  }
  return true;
}());

}  // namespace

constexpr NameHash<CODE_WORD_ROWS> CodeWordHash(CODE_WORDS);
constexpr NameHash<std::size(OperandNames)> OperandNameHash(OperandNames);

// The checks made when the program is built look rows up by their index,
// not by a pointer: a pointer into a table compared with null is no
// constant expression where the compiler checks every pointer for null
// (g++ with -fsanitize=undefined).

// The operands that the instruction `opcode` takes, or -1 for no opcode.
constexpr int OperandBytesOf(Opcode opcode) {
  const int row = instruction_set_detail::ROW_OF_BYTE[ByteOf(opcode)];
  return row < 0 ? -1 : static_cast<int>(InstructionSet[row].operandBytes);
}

// The operators and the output keywords are instructions without operands,
// so that the compilers emit them without a further check.
constexpr bool TakesNoOperands(Opcode opcode) {
  return OperandBytesOf(opcode) == 0;
}
static_assert([] {
  for (const OperatorRow* row = Operators; row->text != nullptr; ++row) {
    if (!TakesNoOperands(row->opcode)) return false;
  }
  for (const NameTableRow* row = OutputKeywords; row->name != nullptr; ++row) {
    if (row->value < 0 || row->value > 255 || !TakesNoOperands(static_cast<Opcode>(row->value))) {
      return false;
    }
  }
  return true;
}());

namespace {

// The first row of each opcode among the operators: every operation of
// every decompiled expression is found here.
constexpr std::array<const OperatorRow*, 256> OPERATOR_OF_OPCODE = [] {
  std::array<const OperatorRow*, 256> rows{};
  std::array<bool, 256> found{};
  for (size_t row = 0; Operators[row].text != nullptr; ++row) {
    const unsigned char byte = ByteOf(Operators[row].opcode);
    if (!found[byte]) rows[byte] = &Operators[row];
    found[byte] = true;
  }
  return rows;
}();

}  // namespace

const OperatorRow* FindOperator(Opcode opcode) {
  return OPERATOR_OF_OPCODE[ByteOf(opcode)];
}

const char* OperatorText(Opcode opcode) {
  const OperatorRow* row = FindOperator(opcode);
  return row != nullptr ? row->text : nullptr;
}

namespace {

// The index of the first row of `Operators` whose text begins with each
// character and whose use is (`prefix`) or is not (!`prefix`) PREFIX, or -1.
constexpr std::array<int, 256> FirstOperatorIndexes(bool prefix) {
  std::array<int, 256> rows{};
  rows.fill(-1);
  for (size_t row = 0; Operators[row].text != nullptr; ++row) {
    const unsigned char first = static_cast<unsigned char>(Operators[row].text[0]);
    if ((Operators[row].use == OperatorUse::PREFIX) == prefix && rows[first] < 0) {
      rows[first] = static_cast<int>(row);
    }
  }
  return rows;
}

// The rows that `FirstOperatorIndexes` gives, those whose text is longer
// than one character left out when `single`.
constexpr std::array<const OperatorRow*, 256> FirstOperatorRows(bool prefix, bool single = false) {
  const std::array<int, 256> indexes = FirstOperatorIndexes(prefix);
  std::array<const OperatorRow*, 256> rows{};
  for (size_t byte = 0; byte < rows.size(); ++byte) {
    const int row = indexes[byte];
    if (row >= 0 && (!single || Operators[row].text[1] == '\0')) rows[byte] = &Operators[row];
  }
  return rows;
}

// Every operator of every expression comes to `MatchGroupOperator`: the
// rows that can match are found by the text's first character, through a
// table made when the program is built that points at the first group
// operator beginning with it.
constexpr std::array<const OperatorRow*, 256> FIRST_GROUP_ROWS = FirstOperatorRows(false);

}  // namespace

constexpr std::array<const OperatorRow*, 256> PrefixOperatorOf = FirstOperatorRows(true);

constexpr std::array<const OperatorRow*, 256> ShortGroupOperatorOf = FirstOperatorRows(false, true);

const OperatorRow* MatchGroupOperator(const char* text, size_t* length) {
  const OperatorRow* row = FIRST_GROUP_ROWS[static_cast<unsigned char>(text[0])];
  if (row == nullptr) return nullptr;
  for (; row->text != nullptr; ++row) {
    if (row->use == OperatorUse::PREFIX) continue;
    size_t matched = 0;
    while (row->text[matched] != '\0' && row->text[matched] == text[matched]) ++matched;
    if (row->text[matched] == '\0') {
      if (length != nullptr) *length = matched;
      return row;
    }
  }
  return nullptr;
}

// Each width's pushes take its operand bytes, so that a push is emitted
// without a further check.
static_assert(std::all_of(std::begin(PushWidths), std::end(PushWidths), [](const PushWidth& width) {
  for (Opcode push : {width.decimal, width.hex}) {
    if (OperandBytesOf(push) != static_cast<int>(width.bytes)) return false;
  }
  return true;
}));

const PositionReference* FindReferenceByOld(Opcode old) {
  for (const PositionReference* row = PositionReferences; row->name != nullptr; ++row) {
    if (row->oldOpcode == old) return row;
  }
  return nullptr;
}

const PositionReference* FindReferenceByOutput(Opcode output, uint32_t shift) {
  for (const PositionReference* row = PositionReferences; row->name != nullptr; ++row) {
    if (row->output == output && row->shift == shift) return row;
  }
  return nullptr;
}

}  // namespace pincomp
