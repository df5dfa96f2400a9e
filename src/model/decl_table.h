#ifndef PINCOMP_MODEL_DECL_TABLE_H_
#define PINCOMP_MODEL_DECL_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "model/dot_header.h"
#include "model/name_table.h"

namespace pincomp {

/// How a declaration value is read, stored and printed.
enum class DeclKind : uint8_t {
  STRING = 0,   // text
  DIMEN = 1,    // dimension text: a number and a unit
  CODE = 2,     // code sequence
  NUMBER = 3,   // 16-bit number with a range
  CHOICE = 4,   // 16-bit number from a list
  LONG = 5,     // 32-bit number with a range
  KEYWORD = 6,  // keyword, stored as its 16-bit value
  EXPR = 7,     // one expression compiled to code
};

/// Where the header keeps a value of a kind: a reference into the pool, a
/// 16-bit word or a 32-bit word.
enum class KindStorage : uint8_t { POOL_REF, WORD, LONG_WORD };

/// What every reader of a value needs to know of its kind. The rows of
/// `DeclKinds` stand in the order of `DeclKind`.
struct DeclKindInfo {
  DeclKind kind;
  const char* words;   // what a value of the kind is called in the language's help
  uint8_t fieldBytes;  // the width of its field in the header
  KindStorage storage;
  bool text;  // a text in the pool (STRING and DIMEN), not code
};

// clang-format off
inline constexpr DeclKindInfo DeclKinds[] = {
    // kind              words                 bytes storage                  text
    {DeclKind::STRING,  "text",               4,    KindStorage::POOL_REF,   true},
    {DeclKind::DIMEN,   "dimension",          4,    KindStorage::POOL_REF,   true},
    {DeclKind::CODE,    "code sequence",      4,    KindStorage::POOL_REF,   false},
    {DeclKind::NUMBER,  "number",             2,    KindStorage::WORD,       false},
    {DeclKind::CHOICE,  "number from a list", 2,    KindStorage::WORD,       false},
    {DeclKind::LONG,    "32-bit number",      4,    KindStorage::LONG_WORD,  false},
    {DeclKind::KEYWORD, "keyword",            2,    KindStorage::WORD,       false},
    {DeclKind::EXPR,    "expression",         4,    KindStorage::POOL_REF,   false},
};
// clang-format on

/// The row of `kind` in `DeclKinds`.
constexpr const DeclKindInfo& KindOf(DeclKind kind) {
  return DeclKinds[static_cast<size_t>(kind)];
}

/// True for the kinds that the header holds as a number (a word or a long),
/// false for those held in the pool.
constexpr bool IsNumberKind(DeclKind kind) {
  return KindOf(kind).storage != KindStorage::POOL_REF;
}

/// True for the kinds whose value is a text in the pool (STRING, DIMEN).
constexpr bool IsTextKind(DeclKind kind) {
  return KindOf(kind).text;
}

namespace decl_kind_detail {
constexpr bool KindsInOrder() {
  for (size_t i = 0; i < std::size(DeclKinds); ++i) {
    const DeclKindInfo& info = DeclKinds[i];
    if (static_cast<size_t>(info.kind) != i) return false;
    const size_t width = info.storage == KindStorage::WORD ? 2 : 4;
    if (info.fieldBytes != width) return false;
    if (info.text && info.storage != KindStorage::POOL_REF) return false;
  }
  return true;
}
}  // namespace decl_kind_detail
static_assert(std::size(DeclKinds) == static_cast<size_t>(DeclKind::EXPR) + 1,
              "one row of DeclKinds for each DeclKind");
static_assert(decl_kind_detail::KindsInOrder(),
              "DeclKinds stands in the order of DeclKind, each width that of its storage");

/// Whether a printer TYPE needs a declaration.
enum class Requirement : uint16_t { REQUIRED = 0, OPTIONAL = 1, FORBIDDEN = 2 };

/// The printer TYPEs, which index `DeclEntry::requirement`.
enum class PrinterType : uint16_t { DOT = 0, BITMAP = 1, DOT_HORZ = 2 };
inline constexpr int PRINTER_TYPES = 3;

/// `DeclEntry::flags`: the value may be left out.
inline constexpr uint8_t OPTIONAL_VALUE = 0x01;

/// One value of one declaration. A row with an empty name continues the
/// line of the nearest named row above it with one more value.
struct DeclEntry {
  const char* name;  // null in the row that ends the table
  DotField target;   // the value's field in the DotHeader
  DeclKind kind;
  uint8_t flags;  // OPTIONAL_VALUE
  uint16_t aux;   // index into NumberRanges, ChoiceLists or KeywordLists
  int16_t defaultValue;
  Requirement requirement[PRINTER_TYPES];  // for DOT, BITMAP, DOT_HORZ
};

inline constexpr int DECL_TABLE_ROWS = 51;

/// Every declaration of the description language, in the order in which
/// they are checked and written; ended by a row whose name is null.
extern const DeclEntry DeclTable[DECL_TABLE_ROWS + 1];

/// The indices of `NumberRanges`, `ChoiceLists` and `KeywordLists` that a
/// row's `aux` holds, each named for what its entry admits.
enum NumberRangeIndex : uint16_t {
  RANGE_INT32 = 0,  // -2147483647 to 2147483647
  RANGE_1_32767 = 1,
  RANGE_1_6 = 2,
  RANGE_0_4 = 3,
  RANGE_1_255 = 4,
  RANGE_0_7 = 5,
  RANGE_1_8 = 6,
  RANGE_0_6 = 7,
};
enum ChoiceListIndex : uint16_t { CHOICE_ALIGN_WIDTH = 0 };
enum KeywordListIndex : uint16_t {
  KEYWORDS_FF_METHOD = 0,   // LF FF
  KEYWORDS_S_OPTION = 1,    // OFF SLOW DOUBLE_STRIKE
  KEYWORDS_COMPRESS = 2,    // NO MSP PCX
  KEYWORDS_TYPE = 3,        // DOT BITMAP DOT_HORZ
  KEYWORDS_CHECKSUM = 4,    // BYTE WORD_LH WORD_HL LONG_LH LONG_HL
  KEYWORDS_VERTICAL = 5,    // TOP BOTTOM
  KEYWORDS_HORIZONTAL = 6,  // LEFT RIGHT
};

/// An inclusive range of signed 32-bit numbers.
struct NumberRange {
  int32_t minimum;
  int32_t maximum;
};
extern const NumberRange NumberRanges[8];

/// Each list: a count followed by that many values.
extern const int16_t* const ChoiceLists[1];

extern const NameTable KeywordLists[7];

/// The first named row whose name equals `name` (already upper-cased), or
/// null. Its continuation rows follow it directly.
const DeclEntry* FindDeclaration(const char* name);

/// The row whose value is stored in `target`, or null.
const DeclEntry* RowOfTarget(DotField target);

/// The bits that `row`'s field holds for its default: the 16-bit word of a
/// NUMBER, CHOICE or KEYWORD; the whole default, as a 32-bit number, of a
/// LONG; 0 for the other kinds.
uint32_t StoredDefault(const DeclEntry& row);

/// The name of the value that `row` reads: its declaration's name, with
/// the value's number where the declaration has several ("RESOLUTION[2]").
std::string FieldName(const DeclEntry* row);

}  // namespace pincomp

#endif  // PINCOMP_MODEL_DECL_TABLE_H_
