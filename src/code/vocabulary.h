#ifndef PINCOMP_CODE_VOCABULARY_H_
#define PINCOMP_CODE_VOCABULARY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "code/instruction_set.h"
#include "model/name_table.h"

namespace pincomp {

// The words of the code-sequence and expression languages. Each table is
// read in both directions: by the compilers from text to code, and by the
// decompilers and the old-format conversion from code back to text.

/// Control-character names and their bytes; TAB stands before HT, so that
/// byte 9 prints as TAB.
// clang-format off
inline constexpr NameTableRow ControlCharNames[35] = {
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
// clang-format on

/// The name that each byte is written with: its first control-character
/// name, as `NameOf` finds it ("TAB" for 9, not "HT"), or null for a byte
/// without one. The printer of code sequences and the dump of byte lists
/// both name bytes from it.
inline constexpr std::array<const char*, 256> ControlNameOfByte = [] {
  std::array<const char*, 256> names{};
  for (const NameTableRow* row = ControlCharNames; row->name != nullptr; ++row) {
    if (row->value < 0 || row->value > 255) continue;
    const auto byte = static_cast<size_t>(row->value);
    if (names[byte] == nullptr) names[byte] = row->name;
  }
  return names;
}();

/// The output words of code sequences; their values are the output opcodes.
// clang-format off
inline constexpr NameTableRow OutputKeywords[6] = {
    {"BYTE",    ByteOf(Opcode::OUT_BYTE)},
    {"WORD_LH", ByteOf(Opcode::OUT_WORD_LH)},
    {"WORD_HL", ByteOf(Opcode::OUT_WORD_HL)},
    {"LONG_LH", ByteOf(Opcode::OUT_LONG_LH)},
    {"LONG_HL", ByteOf(Opcode::OUT_LONG_HL)},
    {nullptr,   0},
};
// clang-format on

/// The driver parameters that expressions read; values are the numbers that
/// follow PUSH_PARAM.
// clang-format off
inline constexpr NameTableRow OperandNames[17] = {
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
// clang-format on

// Every word of every code sequence and expression is looked up: these
// hashes of the tables above, made when the program is built, find what
// `LookupName` finds in them.

/// A word of a code sequence is tried as a control-character name and then
/// as an output keyword: this finds it in both at once, a keyword with
/// `KEYWORD_VALUE_OFFSET` added to its value.
inline constexpr int16_t KEYWORD_VALUE_OFFSET = 256;
extern const NameHash<std::size(ControlCharNames) + std::size(OutputKeywords) - 1> CodeWordHash;

extern const NameHash<std::size(OperandNames)> OperandNameHash;

/// The byte of the control-character name whose key is `key`, found in
/// `CodeWordHash` as the code-sequence compiler finds every word: the one
/// lookup from a name to its byte. False for a word that is no
/// control-character name.
inline bool FindControlName(const WordKey& key, uint8_t* byte) {
  int16_t value;
  if (!CodeWordHash.Find(key, &value) || value >= KEYWORD_VALUE_OFFSET) return false;
  *byte = static_cast<uint8_t>(value);
  return true;
}

/// Where an operator of an expression stands.
enum class OperatorUse : uint8_t {
  PREFIX,  // before one operand
  CHAIN,   // between the operands of a group, any number of times
  PAIR,    // between the two operands of a group, once
};

/// One operator of expressions.
struct OperatorRow {
  const char* text;  // null in the row that ends the table
  Opcode opcode;
  OperatorUse use;
};

/// The operators, the group operators in the order in which a text is
/// matched (a text before every shorter text that it begins with).
// clang-format off
inline constexpr OperatorRow Operators[15] = {
    {"-",     Opcode::NEG,   OperatorUse::PREFIX},
    {"~",     Opcode::NOT,   OperatorUse::PREFIX},
    {">>",    Opcode::SHR,   OperatorUse::PAIR},
    {"<<",    Opcode::SHL,   OperatorUse::PAIR},
    {"<",     Opcode::LESS,  OperatorUse::PAIR},
    {"=",     Opcode::EQUAL, OperatorUse::PAIR},
    {"+",     Opcode::ADD,   OperatorUse::CHAIN},
    {"-",     Opcode::SUB,   OperatorUse::CHAIN},
    {"*",     Opcode::MUL,   OperatorUse::CHAIN},
    {"/",     Opcode::DIV,   OperatorUse::CHAIN},
    {"%",     Opcode::MOD,   OperatorUse::CHAIN},
    {"&",     Opcode::AND,   OperatorUse::CHAIN},
    {"|",     Opcode::OR,    OperatorUse::CHAIN},
    {"^",     Opcode::XOR,   OperatorUse::CHAIN},
    {nullptr, Opcode::END,   OperatorUse::PREFIX},
};
// clang-format on

/// The prefix operator that each character is, or null: made from
/// `Operators` when the program is built.
extern const std::array<const OperatorRow*, 256> PrefixOperatorOf;

/// The row of `opcode`, or null when it is no operator.
const OperatorRow* FindOperator(Opcode opcode);

/// The text of an operator's opcode (the name of an operator), or null.
const char* OperatorText(Opcode opcode);

/// The group operator that every text beginning with each character begins
/// with, when its text is that one character; null for the characters that
/// begin no group operator or a longer one (where `MatchGroupOperator`
/// decides). Made from `Operators` when the program is built.
extern const std::array<const OperatorRow*, 256> ShortGroupOperatorOf;

/// The group operator (CHAIN or PAIR) that `text` begins with, or null;
/// `length` (if given) gets the length of its text.
const OperatorRow* MatchGroupOperator(const char* text, size_t* length = nullptr);

/// How a constant is pushed: the narrowest width that holds its value.
struct PushWidth {
  uint32_t largest;  // the largest value of this width
  uint8_t bytes;     // operand bytes
  Opcode decimal;    // the push of a constant written in decimal
  Opcode hex;        // the push of a constant written in hex
};
// clang-format off
inline constexpr PushWidth PushWidths[3] = {
    // largest    bytes  decimal     hex
    {0xFF,        1,     Opcode::PUSH_B_DEC, Opcode::PUSH_B_HEX},
    {0xFFFF,      2,     Opcode::PUSH_W_DEC, Opcode::PUSH_W_HEX},
    {0xFFFFFFFF,  4,     Opcode::PUSH_L_DEC, Opcode::PUSH_L_HEX},
};
// clang-format on

/// The narrowest push that holds `value`.
inline const PushWidth& PushWidthOf(uint32_t value) {
  for (const PushWidth& width : PushWidths) {
    if (value <= width.largest) return width;
  }
  return PushWidths[2];
}

/// A position reference: a word of the code-sequence language that outputs
/// the implicit parameter p, times a factor f, plus an offset o. In code it
/// is the expression
///   PUSH_PARAM p, [push f, MUL], [push |o|, ADD or SUB],
///   [PUSH_B_DEC shift, SHR], output [digit count]
/// and in the old format [OLD_FACTOR f], `oldOpcode` [digit count] o.
struct PositionReference {
  const char* name;        // null in the row that ends the table
  bool counted;            // a digit count follows: the name and 1 to 9 (D3), OUT_DEC n
  uint32_t largestOffset;  // of the offset's magnitude in the source
  Opcode output;           // OUT_BYTE, OUT_WORD_LH, OUT_WORD_HL or OUT_DEC
  uint8_t shift;           // bits shifted away before the output; 0 for none
  Opcode oldOpcode;        // OLD_L, OLD_H, OLD_LH, OLD_HL or OLD_DEC
};

/// The position references in the order in which the compiler tries a word.
extern const PositionReference PositionReferences[6];

/// The reference that the old instruction `old` stands for, or null.
const PositionReference* FindReferenceByOld(Opcode old);

/// The reference whose code ends in `output` after a shift of `shift` bits,
/// or null.
const PositionReference* FindReferenceByOutput(Opcode output, uint32_t shift);

}  // namespace pincomp

#endif  // PINCOMP_CODE_VOCABULARY_H_
