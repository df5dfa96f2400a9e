#include "code/vocabulary.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "code/instruction_set.h"

namespace pincomp {

using enum Opcode;

// clang-format off
constexpr NameTableRow ControlCharNames[35] = {
    {"NUL",   0},
    {"SOH",   1},
    {"STX",   2},
    {"ETX",   3},
    {"EOT",   4},
    {"ENQ",   5},
    {"ACK",   6},
    {"BEL",   7},
    {"BS",    8},
    {"TAB",   9},
    {"HT",    9},
    {"LF",   10},
    {"VT",   11},
    {"FF",   12},
    {"CR",   13},
    {"SO",   14},
    {"SI",   15},
    {"DLE",  16},
    {"DC1",  17},
    {"DC2",  18},
    {"DC3",  19},
    {"DC4",  20},
    {"NAK",  21},
    {"SYN",  22},
    {"ETB",  23},
    {"CAN",  24},
    {"EM",   25},
    {"SUB",  26},
    {"ESC",  27},
    {"FS",   28},
    {"GS",   29},
    {"RS",   30},
    {"US",   31},
    {"DEL", 127},
    {nullptr, 0},
};

constexpr NameTableRow OutputKeywords[6] = {
    {"BYTE",    ByteOf(OUT_BYTE)},
    {"WORD_LH", ByteOf(OUT_WORD_LH)},
    {"WORD_HL", ByteOf(OUT_WORD_HL)},
    {"LONG_LH", ByteOf(OUT_LONG_LH)},
    {"LONG_HL", ByteOf(OUT_LONG_HL)},
    {nullptr,   0},
};

constexpr NameTableRow OperandNames[17] = {
    {"RES_X",      1},
    {"RES_Y",      2},
    {"WIDTH",      3},
    {"HEIGHT",     4},
    {"ONE_LF",     5},
    {"BLANK",      6},
    {"MAX_LF",     7},
    {"PIXELS",     8},
    {"LINE_FEED",  9},
    {"FORM_FEED", 12},
    {"POS_X",     10},
    {"CHECKSUM",  11},
    {"VALUE",     13},
    {"FILE_SIZE", 14},
    {"VMU",       15},
    {"POS_Y",     16},
    {nullptr,      0},
};

constexpr OperatorUse PREFIX = OperatorUse::PREFIX;
constexpr OperatorUse CHAIN = OperatorUse::CHAIN;
constexpr OperatorUse PAIR = OperatorUse::PAIR;

constexpr OperatorRow Operators[15] = {
    {"-",     NEG,   PREFIX},
    {"~",     NOT,   PREFIX},
    {">>",    SHR,   PAIR},
    {"<<",    SHL,   PAIR},
    {"<",     LESS,  PAIR},
    {"=",     EQUAL, PAIR},
    {"+",     ADD,   CHAIN},
    {"-",     SUB,   CHAIN},
    {"*",     MUL,   CHAIN},
    {"/",     DIV,   CHAIN},
    {"%",     MOD,   CHAIN},
    {"&",     AND,   CHAIN},
    {"|",     OR,    CHAIN},
    {"^",     XOR,   CHAIN},
    {nullptr, END,   PREFIX},
};

constexpr PushWidth PushWidths[3] = {
    // largest    bytes  decimal     hex
    {0xFF,        1,     PUSH_B_DEC, PUSH_B_HEX},
    {0xFFFF,      2,     PUSH_W_DEC, PUSH_W_HEX},
    {0xFFFFFFFF,  4,     PUSH_L_DEC, PUSH_L_HEX},
};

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

// The operators and the output keywords are instructions without operands,
// so that the compilers emit them without a further check.
constexpr bool TakesNoOperands(Opcode opcode) {
  const InstructionInfo* info = FindInstruction(ByteOf(opcode));
  return info != nullptr && info->operandBytes == 0;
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

const OperatorRow* FindOperator(Opcode opcode) {
  // Every operation of every decompiled expression comes here: each
  // opcode's first row is found through a table made once.
  static const std::array<const OperatorRow*, 256> rows_by_opcode = [] {
    std::array<const OperatorRow*, 256> rows{};
    for (const OperatorRow* row = Operators; row->text != nullptr; ++row) {
      unsigned char byte = ByteOf(row->opcode);
      if (rows[byte] == nullptr) rows[byte] = row;
    }
    return rows;
  }();
  return rows_by_opcode[ByteOf(opcode)];
}

const char* OperatorText(Opcode opcode) {
  const OperatorRow* row = FindOperator(opcode);
  return row != nullptr ? row->text : nullptr;
}

namespace {

// The first row of `Operators` whose text begins with each character and
// whose use is (`prefix`) or is not (!`prefix`) PREFIX, or null.
constexpr std::array<const OperatorRow*, 256> FirstOperatorRows(bool prefix) {
  std::array<const OperatorRow*, 256> rows{};
  for (const OperatorRow* row = Operators; row->text != nullptr; ++row) {
    unsigned char first = static_cast<unsigned char>(row->text[0]);
    if ((row->use == OperatorUse::PREFIX) == prefix && rows[first] == nullptr) rows[first] = row;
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

constexpr std::array<const OperatorRow*, 256> ShortGroupOperatorOf = [] {
  std::array<const OperatorRow*, 256> rows = FIRST_GROUP_ROWS;
  for (const OperatorRow*& row : rows) {
    if (row != nullptr && row->text[1] != '\0') row = nullptr;
  }
  return rows;
}();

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
    const InstructionInfo* info = FindInstruction(ByteOf(push));
    if (info == nullptr || info->operandBytes != width.bytes) return false;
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
