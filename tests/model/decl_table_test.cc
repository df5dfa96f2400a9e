#include "model/decl_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "model/dot_header.h"

namespace pincomp {
namespace {

// The near misses cover a trailing blank, other letter case, a name cut short and one with a
// character too many. The empty name must find nothing even though continuation rows carry exactly
// that name; otherwise a line without a head would match the second value of RESOLUTION.
TEST(DeclTableTest, FindDeclarationMatchesWholeHeadNamesOnly) {
  struct {
    const char* name;
    // Index into DeclTable with continuation rows counted: RESOLUTION is row 9 and its second
    // value row 10, so COLUMNS is row 11.
    int row;  // -1: none
  } cases[] = {
      {"COMMENT", 0},    {"RESOLUTION", 9},   {"COLUMNS", 11}, {"CHECKSUM", 46},
      {"POS_Y", 32},     {"TYPE", 1},         {"TYPE ", -1},   {"Type", -1},
      {"RESOLUTIO", -1}, {"RESOLUTION2", -1}, {"", -1},
  };
  for (const auto& c : cases) {
    const DeclEntry* found = FindDeclaration(c.name);
    // Pointers are compared, so the result has to be the table's own row and not an equal copy.
    // EveryNameLeadsToItsOwnRow relies on the same identity.
    EXPECT_EQ(found, c.row < 0 ? nullptr : &DeclTable[c.row]) << '"' << c.name << '"';
  }
}

// The failing texts include the prefixes "DO" and "DOT_", which would pass if only the shorter
// length were compared. "LF" is a keyword of KEYWORDS_FF_METHOD but is looked up in
// KEYWORDS_COMPRESS, so a keyword counts only within the list that is asked.
TEST(DeclTableTest, LookupNameIsExactAndLeavesValueAloneOnFailure) {
  struct {
    const char* text;
    int list;
    bool found;
    int16_t value;  // stays -7 when not found
  } cases[] = {
      {"DOT", KEYWORDS_TYPE, true, 0},         {"DOT_HORZ", KEYWORDS_TYPE, true, 2},
      {"dot", KEYWORDS_TYPE, false, -7},       {"DOT_", KEYWORDS_TYPE, false, -7},
      {"DO", KEYWORDS_TYPE, false, -7},        {"", KEYWORDS_TYPE, false, -7},
      {"BOTTOM", KEYWORDS_VERTICAL, true, 0},  {"TOP", KEYWORDS_VERTICAL, true, 1},
      {"RIGHT", KEYWORDS_HORIZONTAL, true, 0}, {"DOUBLE_STRIKE", KEYWORDS_S_OPTION, true, 2},
      {"FF", KEYWORDS_FF_METHOD, true, 2},     {"LF", KEYWORDS_COMPRESS, false, -7},
  };
  for (const auto& c : cases) {
    // No keyword list holds a negative value, so -7 afterwards can only mean that LookupName
    // stored nothing.
    int16_t value = -7;
    EXPECT_EQ(LookupName(c.text, KeywordLists[c.list], &value), c.found) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(DeclTableTest, NameOfGivesTheFirstRowWithTheValue) {
  // The list ends at the row whose name is null, not at a value: "NUL" has value 0 just like the
  // end row, and must still be found in front of it.
  const NameTableRow shared[] = {{"TAB", 9}, {"HT", 9}, {"NUL", 0}, {nullptr, 0}};
  EXPECT_STREQ(NameOf(9, shared), "TAB");
  EXPECT_STREQ(NameOf(0, shared), "NUL");
  // A value that no row has gives a null pointer and not an empty string, so a caller has to test
  // the result before printing it.
  EXPECT_EQ(NameOf(200, shared), nullptr);
  EXPECT_STREQ(NameOf(0, KeywordLists[KEYWORDS_VERTICAL]), "BOTTOM");
  EXPECT_STREQ(NameOf(1, KeywordLists[KEYWORDS_VERTICAL]), "TOP");
  EXPECT_STREQ(NameOf(1, KeywordLists[KEYWORDS_HORIZONTAL]), "LEFT");
  // The values of this list run from 0 to 2, which makes 3 the first one past its end.
  EXPECT_EQ(NameOf(3, KeywordLists[KEYWORDS_TYPE]), nullptr);
}

using enum DeclKind;

// The declaration table as the description language defines it, column by
// column: each fact is a list of the values it holds for, by the names that
// FieldName gives them, so that a row that moves, or a value that changes
// its kind, its flag, its list or its TYPEs, shows in the column's list.

// The values that the rows of the table list, in order.
std::string ValuesWhere(const std::function<bool(const DeclEntry&)>& holds) {
  std::string names;
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    if (!holds(*row)) continue;
    if (!names.empty()) names += ' ';
    names += FieldName(row);
  }
  return names;
}

TEST(DeclTableTest, TheDeclarationsAndTheirValuesStandInTheLanguagesOrder) {
  EXPECT_EQ(ValuesWhere([](const DeclEntry&) { return true; }),
            "COMMENT TYPE ENV_NAME LOG_NAME FONT_PATH VF_PATH PAGE_WIDTH PAGE_HEIGHT FORM_LENGTH "
            "RESOLUTION[1] RESOLUTION[2] COLUMNS ONE_LINE_FEED BLANK_WIDTH METHOD[1] METHOD[2] "
            "MAX_WIDTH[1] MAX_WIDTH[2] PINS[1] PINS[2] MAX_LF VMU FF_METHOD S_OPTION INIT1 INIT2 "
            "EXIT GRAPH_MODE GRAPH_END LINE_FEED FORM_FEED POS_X POS_Y DOUBLE_SIDED_LONG "
            "DOUBLE_SIDED_SHORT ALIGN_WIDTH BITS[1] BITS[2] FIRST_BYTE[1] FIRST_BYTE[2] COMPRESS "
            "EXTENSION HEADER TRAILER ROW_BEGIN ROW_END CHECKSUM[1] CHECKSUM[2] CHECKSUM[3] "
            "CHECKSUM[4] CHECKSUM[5]");
  EXPECT_EQ(DeclTable[DECL_TABLE_ROWS].name, nullptr);
}

TEST(DeclTableTest, EveryValueHasTheKindTheLanguageGivesIt) {
  // clang-format off
  const struct { DeclKind kind; const char* values; } kinds[] = {
      {STRING,  "COMMENT ENV_NAME LOG_NAME FONT_PATH VF_PATH EXTENSION"},
      {DIMEN,   "PAGE_WIDTH PAGE_HEIGHT FORM_LENGTH"},
      {CODE,    "INIT1 INIT2 EXIT GRAPH_MODE GRAPH_END LINE_FEED FORM_FEED POS_X POS_Y "
                "DOUBLE_SIDED_LONG DOUBLE_SIDED_SHORT HEADER TRAILER ROW_BEGIN ROW_END"},
      {NUMBER,  "RESOLUTION[1] RESOLUTION[2] COLUMNS ONE_LINE_FEED BLANK_WIDTH METHOD[1] "
                "METHOD[2] MAX_WIDTH[1] MAX_WIDTH[2] PINS[1] PINS[2] MAX_LF VMU BITS[1] BITS[2] "
                "CHECKSUM[1] CHECKSUM[2]"},
      {CHOICE,  "ALIGN_WIDTH"},
      {LONG,    "CHECKSUM[4]"},
      {KEYWORD, "TYPE FF_METHOD S_OPTION FIRST_BYTE[1] FIRST_BYTE[2] COMPRESS CHECKSUM[3]"},
      {EXPR,    "CHECKSUM[5]"},
  };
  // clang-format on
  for (const auto& expected : kinds) {
    EXPECT_EQ(ValuesWhere([&](const DeclEntry& row) { return row.kind == expected.kind; }),
              expected.values)
        << KindOf(expected.kind).words;
  }
}

TEST(DeclTableTest, OptionalValuesAndDefaults) {
  EXPECT_EQ(ValuesWhere([](const DeclEntry& row) { return (row.flags & OPTIONAL_VALUE) != 0; }),
            "COMMENT VF_PATH FORM_LENGTH ONE_LINE_FEED BLANK_WIDTH MAX_WIDTH[1] MAX_WIDTH[2] "
            "EXTENSION");
  EXPECT_EQ(ValuesWhere([](const DeclEntry& row) { return row.flags & ~OPTIONAL_VALUE; }), "");
  // Every default is 0 but FF_METHOD's, the keyword FF.
  EXPECT_EQ(ValuesWhere([](const DeclEntry& row) { return row.defaultValue != 0; }), "FF_METHOD");
  EXPECT_EQ(FindDeclaration("FF_METHOD")->defaultValue, 2);
}

TEST(DeclTableTest, EachTypeRequiresAndForbidsItsDeclarations) {
  // clang-format off
  const struct { PrinterType type; const char* required; const char* forbidden; } types[] = {
      {PrinterType::DOT,
       "ENV_NAME LOG_NAME FONT_PATH PAGE_WIDTH PAGE_HEIGHT RESOLUTION[1] RESOLUTION[2] COLUMNS "
       "ONE_LINE_FEED BLANK_WIDTH METHOD[1] METHOD[2] MAX_WIDTH[1] MAX_WIDTH[2] PINS[1] PINS[2] "
       "MAX_LF FF_METHOD S_OPTION INIT1 INIT2 EXIT GRAPH_MODE GRAPH_END LINE_FEED FORM_FEED POS_X",
       "ALIGN_WIDTH BITS[1] BITS[2] FIRST_BYTE[1] FIRST_BYTE[2] COMPRESS EXTENSION HEADER TRAILER "
       "ROW_BEGIN ROW_END CHECKSUM[1] CHECKSUM[2] CHECKSUM[3] CHECKSUM[4] CHECKSUM[5]"},
      {PrinterType::BITMAP,
       "TYPE ENV_NAME LOG_NAME FONT_PATH PAGE_WIDTH PAGE_HEIGHT RESOLUTION[1] RESOLUTION[2] "
       "ALIGN_WIDTH BITS[1] BITS[2] FIRST_BYTE[1] FIRST_BYTE[2] COMPRESS EXTENSION HEADER TRAILER "
       "ROW_BEGIN ROW_END CHECKSUM[1] CHECKSUM[2] CHECKSUM[3] CHECKSUM[4] CHECKSUM[5]",
       "FORM_LENGTH COLUMNS ONE_LINE_FEED BLANK_WIDTH METHOD[1] METHOD[2] MAX_WIDTH[1] "
       "MAX_WIDTH[2] PINS[1] PINS[2] MAX_LF VMU FF_METHOD S_OPTION INIT1 INIT2 EXIT GRAPH_MODE "
       "GRAPH_END LINE_FEED FORM_FEED POS_X POS_Y DOUBLE_SIDED_LONG DOUBLE_SIDED_SHORT"},
      {PrinterType::DOT_HORZ,
       "TYPE ENV_NAME LOG_NAME FONT_PATH PAGE_WIDTH PAGE_HEIGHT RESOLUTION[1] RESOLUTION[2] "
       "COLUMNS ONE_LINE_FEED MAX_WIDTH[1] MAX_WIDTH[2] MAX_LF FF_METHOD S_OPTION INIT1 INIT2 "
       "EXIT LINE_FEED FORM_FEED POS_X BITS[1] BITS[2] FIRST_BYTE[1] FIRST_BYTE[2] ROW_BEGIN "
       "ROW_END",
       "BLANK_WIDTH METHOD[1] METHOD[2] PINS[1] PINS[2] ALIGN_WIDTH COMPRESS EXTENSION HEADER "
       "TRAILER CHECKSUM[1] CHECKSUM[2] CHECKSUM[3] CHECKSUM[4] CHECKSUM[5]"},
  };
  // clang-format on
  for (const auto& expected : types) {
    const auto type = static_cast<size_t>(expected.type);
    SCOPED_TRACE("TYPE " + std::to_string(type));
    EXPECT_EQ(ValuesWhere([&](const DeclEntry& row) {
                return row.requirement[type] == Requirement::REQUIRED;
              }),
              expected.required);
    EXPECT_EQ(ValuesWhere([&](const DeclEntry& row) {
                return row.requirement[type] == Requirement::FORBIDDEN;
              }),
              expected.forbidden);
  }
}

// What each number and keyword admits, by its value's name: the range, the
// choices or the keywords of the list its row picks.
TEST(DeclTableTest, EveryNumberAndKeywordAdmitsWhatTheLanguageSays) {
  std::string admits;
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    std::string what;
    if (row->kind == NUMBER || row->kind == LONG) {
      const NumberRange& range = NumberRanges[row->aux];
      what = std::to_string(range.minimum) + ".." + std::to_string(range.maximum);
    } else if (row->kind == CHOICE) {
      const int16_t* list = ChoiceLists[row->aux];
      for (int i = 1; i <= list[0]; ++i) what += (i > 1 ? "," : "") + std::to_string(list[i]);
    } else if (row->kind == KEYWORD) {
      for (const NameTableRow* word = KeywordLists[row->aux]; word->name != nullptr; ++word) {
        what += std::string(what.empty() ? "" : ",") + word->name;
      }
    } else {
      continue;
    }
    admits += FieldName(row) + "=" + what + "\n";
  }
  EXPECT_EQ(admits,
            "TYPE=DOT,BITMAP,DOT_HORZ\n"
            "RESOLUTION[1]=1..32767\n"
            "RESOLUTION[2]=1..32767\n"
            "COLUMNS=1..32767\n"
            "ONE_LINE_FEED=1..32767\n"
            "BLANK_WIDTH=1..255\n"
            "METHOD[1]=1..8\n"
            "METHOD[2]=1..6\n"
            "MAX_WIDTH[1]=1..32767\n"
            "MAX_WIDTH[2]=1..32767\n"
            "PINS[1]=0..7\n"
            "PINS[2]=0..7\n"
            "MAX_LF=1..32767\n"
            "VMU=0..6\n"
            "FF_METHOD=LF,FF\n"
            "S_OPTION=OFF,SLOW,DOUBLE_STRIKE\n"
            "ALIGN_WIDTH=1,2,4\n"
            "BITS[1]=0..7\n"
            "BITS[2]=0..7\n"
            "FIRST_BYTE[1]=TOP,BOTTOM\n"
            "FIRST_BYTE[2]=LEFT,RIGHT\n"
            "COMPRESS=NO,MSP,PCX\n"
            "CHECKSUM[1]=-2147483647..2147483647\n"
            "CHECKSUM[2]=-2147483647..2147483647\n"
            "CHECKSUM[3]=BYTE,WORD_LH,WORD_HL,LONG_LH,LONG_HL\n"
            "CHECKSUM[4]=-2147483647..2147483647\n");
}

// The fields of the header image that declarations fill, in layout order;
// a declaration with several values has one field per value, in the order
// in which the line carries them.
struct HeaderField {
  // Repeated for each value of a declaration, unlike in DeclTable, where the further values have
  // an empty name. CHECKSUM therefore stands here five times.
  const char* declaration;
  // The named constant, checked against the number in `expectedOffset` so that neither can change
  // alone.
  DotField offset;
  uint16_t expectedOffset;
  // Bytes the value takes in the header: 2 or 4, to match what WidthOf gives for the row's kind.
  size_t size;
};

// clang-format off
const HeaderField kHeaderLayout[] = {
    {"TYPE",               DotField::TYPE,                12, 2},
    {"RESOLUTION",         DotField::RESOLUTION_1,        14, 2},
    {"RESOLUTION",         DotField::RESOLUTION_2,        16, 2},
    {"COLUMNS",            DotField::COLUMNS,             18, 2},
    {"ONE_LINE_FEED",      DotField::ONE_LINE_FEED,       20, 2},
    {"BLANK_WIDTH",        DotField::BLANK_WIDTH,         22, 2},
    {"METHOD",             DotField::METHOD_1,            24, 2},
    {"METHOD",             DotField::METHOD_2,            26, 2},
    {"MAX_WIDTH",          DotField::MAX_WIDTH_1,         28, 2},
    {"MAX_WIDTH",          DotField::MAX_WIDTH_2,         30, 2},
    {"PINS",               DotField::PINS_1,              32, 2},
    {"PINS",               DotField::PINS_2,              34, 2},
    {"MAX_LF",             DotField::MAX_LF,              36, 2},
    {"FF_METHOD",          DotField::FF_METHOD,           38, 2},
    {"S_OPTION",           DotField::S_OPTION,            40, 2},
    {"COMPRESS",           DotField::COMPRESS,            42, 2},
    {"BITS",               DotField::BITS_1,              44, 2},
    {"BITS",               DotField::BITS_2,              46, 2},
    {"FIRST_BYTE",         DotField::FIRST_BYTE_1,        48, 2},
    {"FIRST_BYTE",         DotField::FIRST_BYTE_2,        50, 2},
    {"CHECKSUM",           DotField::CHECKSUM_1,          52, 2},
    {"CHECKSUM",           DotField::CHECKSUM_2,          54, 2},
    {"CHECKSUM",           DotField::CHECKSUM_3,          56, 2},
    {"ALIGN_WIDTH",        DotField::ALIGN_WIDTH,         58, 2},
    {"VMU",                DotField::VMU,                 60, 2},
    {"CHECKSUM",           DotField::CHECKSUM_4,          76, 4},
    {"COMMENT",            DotField::COMMENT,             92, 4},
    {"ENV_NAME",           DotField::ENV_NAME,            96, 4},
    {"LOG_NAME",           DotField::LOG_NAME,           100, 4},
    {"FONT_PATH",          DotField::FONT_PATH,          104, 4},
    {"PAGE_WIDTH",         DotField::PAGE_WIDTH,         108, 4},
    {"PAGE_HEIGHT",        DotField::PAGE_HEIGHT,        112, 4},
    {"FORM_LENGTH",        DotField::FORM_LENGTH,        116, 4},
    {"INIT1",              DotField::INIT1,              120, 4},
    {"INIT2",              DotField::INIT2,              124, 4},
    {"EXIT",               DotField::EXIT,               128, 4},
    {"GRAPH_MODE",         DotField::GRAPH_MODE,         132, 4},
    {"GRAPH_END",          DotField::GRAPH_END,          136, 4},
    {"LINE_FEED",          DotField::LINE_FEED,          140, 4},
    {"POS_X",              DotField::POS_X,              144, 4},
    {"FORM_FEED",          DotField::FORM_FEED,          148, 4},
    {"VF_PATH",            DotField::VF_PATH,            152, 4},
    {"CHECKSUM",           DotField::CHECKSUM_5,         156, 4},
    {"EXTENSION",          DotField::EXTENSION,          160, 4},
    {"HEADER",             DotField::HEADER,             164, 4},
    {"TRAILER",            DotField::TRAILER,            168, 4},
    {"ROW_BEGIN",          DotField::ROW_BEGIN,          172, 4},
    {"ROW_END",            DotField::ROW_END,            176, 4},
    {"DOUBLE_SIDED_LONG",  DotField::DOUBLE_SIDED_LONG,  180, 4},
    {"DOUBLE_SIDED_SHORT", DotField::DOUBLE_SIDED_SHORT, 184, 4},
    {"POS_Y",              DotField::POS_Y,              188, 4},
};
// clang-format on

// A PoolRef or a 32-bit number takes 4 bytes, the other numbers 2.
size_t WidthOf(DeclKind kind) {
  // Kinds that are not listed count as 4 bytes wide. A new kind stored in 2 bytes has to be added
  // here, or the tests that use this width will claim two bytes too many for it.
  return kind == NUMBER || kind == CHOICE || kind == KEYWORD ? 2 : 4;
}

// Joins the two handwritten tables by name and value number, not by position, because their orders
// differ: FORM_FEED comes before POS_X in DeclTable, but its field at 148 lies after the one of
// POS_X at 144.
TEST(DeclTableTest, EveryValueFillsItsOwnHeaderFieldOfItsWidth) {
  for (const HeaderField& field : kHeaderLayout) {
    EXPECT_EQ(FieldOffset(field.offset), field.expectedOffset) << field.declaration;
    EXPECT_LE(field.expectedOffset + field.size, DOT_HEADER_BYTES);
  }
  // The k-th value of a declaration goes to the k-th field of its name.
  std::string head;
  // Number of the current row among the values of `head`, counted from 0. A named row resets it
  // and each continuation row finds it one higher.
  int valueIndex = 0;
  // Marks the fields that some row has claimed, by index in kHeaderLayout.
  bool used[std::size(kHeaderLayout)] = {};
  for (int i = 0; i < DECL_TABLE_ROWS; ++i) {
    const DeclEntry& row = DeclTable[i];
    if (row.name[0] != '\0') {
      head = row.name;
      valueIndex = 0;
    }
    SCOPED_TRACE(head + " value " + std::to_string(valueIndex + 1));
    int seen = 0;
    const HeaderField* field = nullptr;
    size_t at = 0;
    for (size_t j = 0; j < std::size(kHeaderLayout); ++j) {
      // `seen` goes up only for fields of the same name, since the comparison before it cuts the
      // rest off. For the fourth CHECKSUM row valueIndex is 3: the fields at 52, 54 and 56 are
      // passed over and the one at 76 is taken.
      if (head == kHeaderLayout[j].declaration && seen++ == valueIndex) {
        field = &kHeaderLayout[j];
        at = j;
      }
    }
    // Stops here if a declaration has more rows than fields, as a third RESOLUTION value would;
    // the next checks read through the pointer.
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(FieldOffset(row.target), field->expectedOffset);
    EXPECT_EQ(WidthOf(row.kind), field->size);
    // Fails when a name heads two places in the table: valueIndex starts at 0 again and leads to a
    // field that is already claimed.
    EXPECT_FALSE(used[at]);
    used[at] = true;
    ++valueIndex;
  }
  // The other direction: a field that no row reached means that a declaration or one of its values
  // has dropped out of DeclTable.
  for (size_t j = 0; j < std::size(kHeaderLayout); ++j) {
    EXPECT_TRUE(used[j]) << kHeaderLayout[j].declaration << " at "
                         << kHeaderLayout[j].expectedOffset;
  }
}

// Entries are found through their enumerators, so the tables here need not follow the order of the
// enums. The size comparisons before the loops catch an added range or list that has no
// expectation yet.
TEST(DeclTableTest, RangesChoicesAndKeywordLists) {
  // clang-format off
  const struct { NumberRangeIndex index; int32_t minimum, maximum; } ranges[] = {
      {RANGE_INT32,   -2147483647, 2147483647},
      {RANGE_1_32767,           1,      32767},
      {RANGE_1_6,               1,          6},
      {RANGE_0_4,               0,          4},
      {RANGE_1_255,             1,        255},
      {RANGE_0_7,               0,          7},
      {RANGE_1_8,               1,          8},
      {RANGE_0_6,               0,          6},
  };
  // clang-format on
  ASSERT_EQ(std::size(ranges), std::size(NumberRanges));
  // RANGE_INT32 begins at -2147483647, one above the lowest 32-bit number, so its limits are
  // symmetric around zero.
  for (const auto& range : ranges) {
    EXPECT_EQ(NumberRanges[range.index].minimum, range.minimum) << range.index;
    EXPECT_EQ(NumberRanges[range.index].maximum, range.maximum) << range.index;
  }
  const int16_t* choices = ChoiceLists[CHOICE_ALIGN_WIDTH];
  // The first element is the number of choices after it, here the three values 1, 2 and 4. It is
  // asserted because the reads that follow rely on that many elements.
  ASSERT_EQ(choices[0], 3);
  EXPECT_EQ(choices[1], 1);
  EXPECT_EQ(choices[2], 2);
  EXPECT_EQ(choices[3], 4);

  // clang-format off
  const struct { KeywordListIndex index; const char* rows; } lists[] = {
      {KEYWORDS_FF_METHOD,  "LF=1 FF=2"},
      {KEYWORDS_S_OPTION,   "OFF=0 SLOW=1 DOUBLE_STRIKE=2"},
      {KEYWORDS_COMPRESS,   "NO=0 MSP=1 PCX=2"},
      {KEYWORDS_TYPE,       "DOT=0 BITMAP=1 DOT_HORZ=2"},
      {KEYWORDS_CHECKSUM,   "BYTE=0 WORD_LH=1 WORD_HL=2 LONG_LH=3 LONG_HL=4"},
      {KEYWORDS_VERTICAL,   "TOP=1 BOTTOM=0"},
      {KEYWORDS_HORIZONTAL, "LEFT=1 RIGHT=0"},
  };
  // clang-format on
  ASSERT_EQ(std::size(lists), std::size(KeywordLists));
  // Each list is flattened into one string such as "LF=1 FF=2", so a changed name, value or order
  // and an extra or lost row all show in a single comparison.
  for (const auto& list : lists) {
    std::string rows;
    for (const NameTableRow* row = KeywordLists[list.index]; row->name != nullptr; ++row) {
      if (!rows.empty()) rows += ' ';
      rows += std::string(row->name) + '=' + std::to_string(row->value);
    }
    EXPECT_EQ(rows, list.rows) << "list " << list.index;
  }
}

// Whatever the offsets are, every value has a field of its own: inside the
// header after its fixed words, as wide as its kind stores, sharing no byte
// with another value's field.
TEST(DeclTableTest, EveryValueHasAFieldOfItsOwnInsideTheHeader) {
  // First byte after the fixed words, of which POOL_SIZE is the last and takes two bytes. This
  // gives 12, where the field of TYPE begins.
  const size_t first = FieldOffset(DotField::POOL_SIZE) + 2;
  // Row that claimed each header byte. Free bytes hold -1 because 0 is already the number of a
  // real row.
  int owner[DOT_HEADER_BYTES];
  std::fill(std::begin(owner), std::end(owner), -1);
  for (int i = 0; i < DECL_TABLE_ROWS; ++i) {
    const DeclEntry& row = DeclTable[i];
    const size_t at = FieldOffset(row.target);
    SCOPED_TRACE("row " + std::to_string(i) + " at " + std::to_string(at));
    // Both bounds are assertions because the loop below uses these offsets to index `owner`; going
    // on after a failure would write outside the array.
    ASSERT_GE(at, first);
    ASSERT_LE(at + WidthOf(row.kind), DOT_HEADER_BYTES);
    // Claims byte by byte, so partial overlaps count too: a 4-byte field at 58 would collide with
    // VMU at 60 although the two offsets differ.
    for (size_t byte = at; byte < at + WidthOf(row.kind); ++byte) {
      EXPECT_EQ(owner[byte], -1) << "shared with row " << owner[byte];
      owner[byte] = i;
    }
  }
}

// Every named row is the one FindDeclaration finds for its name, so no name
// is declared twice, and a line's continuation rows follow it directly.
TEST(DeclTableTest, EveryNameLeadsToItsOwnRow) {
  // A continuation row in first place would have no declaration to belong to.
  ASSERT_NE(DeclTable[0].name[0], '\0') << "the table begins with a named row";
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    // Continuation rows cannot be looked up: FindDeclaration gives null for the empty name.
    if (row->name[0] == '\0') continue;
    // If a name stood in two rows, the lookup could return only one of them, and the comparison
    // would fail for the other.
    EXPECT_EQ(FindDeclaration(row->name), row) << row->name;
  }
}

// Every list that `aux` picks exists for the row's kind, every keyword and
// choice list is picked by some row, and every keyword's default is a value
// of its list. (Not every range is picked: RANGE_0_4 is no row's.)
TEST(DeclTableTest, EveryRowPicksAListOfItsKind) {
  bool choices[std::size(ChoiceLists)] = {};
  bool keywords[std::size(KeywordLists)] = {};
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    SCOPED_TRACE(FieldOffset(row->target));
    // The kind has to be looked at first, because the same `aux` number names a different list in
    // each of the three arrays. NUMBER and LONG share the ranges and differ only in width.
    switch (row->kind) {
      case NUMBER:
      case LONG:
        ASSERT_LT(row->aux, std::size(NumberRanges));
        break;
      case CHOICE:
        ASSERT_LT(row->aux, std::size(ChoiceLists));
        choices[row->aux] = true;
        break;
      case KEYWORD:
        // Asserted before `aux` is used as an index into `keywords` and KeywordLists.
        ASSERT_LT(row->aux, std::size(KeywordLists));
        keywords[row->aux] = true;
        // A default of 0 is not right for each list: KEYWORDS_FF_METHOD has only 1 and 2, which is
        // why FF_METHOD defaults to 2.
        EXPECT_NE(NameOf(row->defaultValue, KeywordLists[row->aux]), nullptr);
        break;
      default:
        // STRING, DIMEN, CODE and EXPR rows use no list, and their `aux` has to stay 0.
        EXPECT_EQ(row->aux, 0);
    }
  }
  for (bool picked : choices) EXPECT_TRUE(picked);
  for (bool picked : keywords) EXPECT_TRUE(picked);
}

// Within a list, names and values are unique: the name NameOf gives for a
// keyword's value is the keyword itself, so a value prints as it was
// written.
TEST(DeclTableTest, EveryKeywordIsTheNameOfItsValue) {
  for (NameTable list : KeywordLists) {
    for (const NameTableRow* row = list; row->name != nullptr; ++row) {
      // No list contains -1, so a LookupName that returned true without storing a value would be
      // noticed.
      int16_t value = -1;
      EXPECT_TRUE(LookupName(row->name, list, &value)) << row->name;
      EXPECT_EQ(value, row->value) << row->name;
      // Two names for one value would break this: in a list with TAB=9 and HT=9, HT would come
      // back as TAB.
      EXPECT_STREQ(NameOf(row->value, list), row->name);
    }
  }
}

// The bits that a default fills its field with: a word kind's 16 bits, a
// LONG's whole default as a 32-bit number (no row's default is negative
// today; these rows are made up to show the width).
TEST(DeclTableTest, ADefaultFillsTheWholeWidthOfItsField) {
  const struct {
    DeclKind kind;
    int16_t defaultValue;
    uint32_t stored;
  } cases[] = {
      {LONG, -1, 0xFFFFFFFF}, {LONG, 2, 2},         {LONG, -32768, 0xFFFF8000},
      {NUMBER, -1, 0xFFFF},   {CHOICE, -2, 0xFFFE}, {KEYWORD, 2, 2},
      {STRING, 5, 0},         {EXPR, 5, 0},
  };
  for (const auto& c : cases) {
    DeclEntry row = DeclTable[0];
    row.kind = c.kind;
    row.defaultValue = c.defaultValue;
    EXPECT_EQ(StoredDefault(row), c.stored) << int{c.defaultValue};
  }
}

}  // namespace
}  // namespace pincomp
