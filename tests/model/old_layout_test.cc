/*
 * Checks the map between old-layout fields and DotHeader fields, and the implicit-parameter table
 * that depends on it. The first tests ask OldFieldOf for a row by its new field and hand that row,
 * or null, to ImplicitParamOf. The later tests walk OldFieldMap itself: its code rows are counted
 * against ImplicitParamTable, and its mapped rows are compared with DeclTable on the new side and
 * with kOldLayout, a separate listing of the old header, on the old side. A change to one of these
 * tables must therefore keep the others in step.
 */
#include "model/old_layout.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "model/decl_table.h"
#include "model/dot_header.h"

namespace pincomp {
namespace {

// The expected numbers are offsets in the old header, with -1 for the VF_PATH block, which is kept
// outside that header. Zero can stand for "no row" because the magic lies at offset 0 and has no
// row. The value 15 falls inside the two-byte field at 14, so a field has to match by its exact
// start.
TEST(OldLayoutTest, OldFieldOfFindsTheFieldOfTheSameDeclaration) {
  struct {
    DotField field;
    int oldOffset;  // 0: none
  } cases[] = {
      {DotField::FORM_FEED, 1788}, {DotField::POS_X, 1660}, {DotField::RESOLUTION_2, 862},
      {DotField::COMMENT, 8},      {DotField::VF_PATH, -1},  // the VF_PATH block
      {DotField::VMU, 0},          {DotField::POS_Y, 0},    {DotField::TYPE, 0},
      {DotField::CHECKSUM_5, 0},   {DotField::MAGIC, 0},    {static_cast<DotField>(15), 0},
  };
  for (const auto& c : cases) {
    const int offset = static_cast<int>(c.field);
    const OldFieldRow* row = OldFieldOf(c.field);
    if (c.oldOffset == 0) {
      EXPECT_EQ(row, nullptr) << offset;
    } else {
      ASSERT_NE(row, nullptr) << offset;
      EXPECT_EQ(static_cast<int>(row->oldField), c.oldOffset) << offset;
      EXPECT_EQ(row->dotField, c.field) << offset;
    }
  }
}

// RESOLUTION, METHOD, MAX_WIDTH and PINS take two words each in the old header, such as 860 and
// 862 for RESOLUTION, so their second values need rows of their own.
TEST(OldLayoutTest, OnlySomeContinuationValuesHaveAnOldField) {
  struct {
    DotField field;
    bool old;
  } cases[] = {
      {DotField::RESOLUTION_2, true}, {DotField::METHOD_2, true},
      {DotField::MAX_WIDTH_2, true},  {DotField::PINS_2, true},
      {DotField::BITS_2, false},      {DotField::FIRST_BYTE_2, false},
      {DotField::CHECKSUM_2, false},  {DotField::CHECKSUM_3, false},
      {DotField::CHECKSUM_4, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OldFieldOf(c.field) != nullptr, c.old) << static_cast<int>(c.field);
  }
}

// A result of 0 means no implicit parameter. It comes from a code field without one (EXIT), from a
// row that is not code (COMMENT) and from a null row, which is what POS_Y passes.
TEST(OldLayoutTest, ImplicitParamOfFollowsTheOldCodeField) {
  struct {
    DotField field;  // the field whose OldFieldOf is passed
    int parameter;
  } cases[] = {
      {DotField::INIT1, 5},      {DotField::INIT2, 5},     {DotField::EXIT, 0},
      {DotField::GRAPH_MODE, 8}, {DotField::GRAPH_END, 0}, {DotField::LINE_FEED, 9},
      {DotField::FORM_FEED, 0},  {DotField::POS_X, 10},    {DotField::POS_Y, 0},
      {DotField::HEADER, 0},     {DotField::COMMENT, 0},   {DotField::VF_PATH, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImplicitParamOf(OldFieldOf(c.field)), c.parameter) << static_cast<int>(c.field);
  }
  EXPECT_EQ(ImplicitParamOf(nullptr), 0);
}

// The implicit-parameter table has one row for each old code field and for
// nothing else, and an old code field is OLD_CODE_FIELD_BYTES long.
TEST(OldLayoutTest, EveryOldCodeFieldHasOneImplicitParameterRow) {
  int rows_of_code = 0;
  for (const OldFieldRow* row = OldFieldMap; row->declaration != nullptr; ++row) {
    if (row->kind != DeclKind::CODE) continue;
    SCOPED_TRACE(row->declaration);
    ++rows_of_code;
    EXPECT_EQ(row->oldSize, OLD_CODE_FIELD_BYTES);
    int found = 0;
    for (const ImplicitParamRow& param : ImplicitParamTable) {
      if (param.oldField == row->oldField) ++found;
    }
    EXPECT_EQ(found, 1);
  }
  // The last row only closes the table, so it is left out of the count.
  EXPECT_EQ(rows_of_code, static_cast<int>(std::size(ImplicitParamTable)) - 1);
  EXPECT_EQ(ImplicitParamTable[std::size(ImplicitParamTable) - 1].oldField, OldField::MAGIC);
}

// The old header, field by field: offset, size and the declaration that
// fills it (null for the fixed prefix and reserved bytes).
struct OldLayoutField {
  // A declaration that fills two fields has two entries here, so the offset, not the name,
  // identifies an entry.
  int offset;
  uint16_t size;
  const char* declaration;
};

// clang-format off
const OldLayoutField kOldLayout[] = {
    {   0,   4, nullptr},          // Magic
    {   4,   2, nullptr},          // Version
    {   6,   2, nullptr},          // BlockCount
    {   8, 256, "COMMENT"},
    { 264,  32, "ENV_NAME"},
    { 296, 256, "LOG_NAME"},
    { 552, 256, "FONT_PATH"},
    { 808,  17, "PAGE_WIDTH"},
    { 825,  17, "PAGE_HEIGHT"},
    { 842,  17, "FORM_LENGTH"},
    { 859,   1, nullptr},
    { 860,   2, "RESOLUTION"},
    { 862,   2, "RESOLUTION"},
    { 864,   2, "COLUMNS"},
    { 866,   2, "ONE_LINE_FEED"},
    { 868,   2, "BLANK_WIDTH"},
    { 870,   2, "METHOD"},
    { 872,   2, "METHOD"},
    { 874,   2, "MAX_WIDTH"},
    { 876,   2, "MAX_WIDTH"},
    { 878,   2, "PINS"},
    { 880,   2, "PINS"},
    { 882,   4, nullptr},
    { 886,   2, "MAX_LF"},
    { 888,   2, "FF_METHOD"},
    { 890,   2, "S_OPTION"},
    { 892, 128, "INIT1"},
    {1020, 128, "INIT2"},
    {1148, 128, "EXIT"},
    {1276, 128, "GRAPH_MODE"},
    {1404, 128, "GRAPH_END"},
    {1532, 128, "LINE_FEED"},
    {1660, 128, "POS_X"},
    {1788, 128, "FORM_FEED"},
};
// clang-format on

// The name of the declaration whose row (or continuation row) fills the
// DotHeader field at `target`, and that row.
const DeclEntry* DeclarationAt(DotField target, std::string* name) {
  // A continuation row has an empty name, so the last name seen is kept: for RESOLUTION_2 the
  // result is still "RESOLUTION". When the target is not found, `name` holds the last name of the
  // table and only the null result tells.
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    if (row->name[0] != '\0') *name = row->name;
    if (row->target == target) return row;
  }
  return nullptr;
}

TEST(OldLayoutTest, FieldMapAgreesWithBothLayouts) {
  int end = 0;
  for (const OldLayoutField& field : kOldLayout) {
    // `end` is where the previous field stopped, so a gap or an overlap fails here: 808 + 17 must
    // be 825. The last field ends at 1788 + 128 = 1916, the size of the header.
    EXPECT_EQ(field.offset, end) << "the old fields lie back to back";
    end = field.offset + field.size;
  }
  EXPECT_EQ(end, static_cast<int>(OLD_DOT_HEADER_BYTES));

  bool mapped[std::size(kOldLayout)] = {};
  bool vfPathMapped = false;
  for (int i = 0; i < OLD_FIELD_MAP_ROWS; ++i) {
    const OldFieldRow& row = OldFieldMap[i];
    // Must stop the test, as the trace below builds a string from the declaration.
    ASSERT_NE(row.declaration, nullptr);
    SCOPED_TRACE(std::string(row.declaration) + " row " + std::to_string(i + 1));

    std::string name;
    const DeclEntry* decl = DeclarationAt(row.dotField, &name);
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(name, row.declaration);
    EXPECT_EQ(decl->kind, row.kind);

    uint16_t size = row.oldSize;
    // Rows of these kinds store no size; the value is a word, so two bytes are expected in the old
    // header.
    if (row.kind == DeclKind::NUMBER || row.kind == DeclKind::KEYWORD) {
      EXPECT_EQ(row.oldSize, 0);
      size = 2;
    }
    // The block has no place in kOldLayout, so it is checked here and noted in a flag of its own.
    if (row.oldField == OldField::VF_PATH) {
      EXPECT_STREQ(row.declaration, "VF_PATH");
      EXPECT_EQ(row.oldSize, VF_PATH_BLOCK_BYTES);
      vfPathMapped = true;
      continue;
    }
    bool found = false;
    for (size_t j = 0; j < std::size(kOldLayout); ++j) {
      if (kOldLayout[j].offset != static_cast<int>(row.oldField)) continue;
      found = true;
      EXPECT_EQ(kOldLayout[j].size, size);
      ASSERT_NE(kOldLayout[j].declaration, nullptr);
      EXPECT_STREQ(kOldLayout[j].declaration, row.declaration);
      // Fails if two rows of the map claim the same old field.
      EXPECT_FALSE(mapped[j]);
      mapped[j] = true;
    }
    EXPECT_TRUE(found) << "old offset " << static_cast<int>(row.oldField);
  }
  EXPECT_EQ(OldFieldMap[OLD_FIELD_MAP_ROWS].declaration, nullptr);
  EXPECT_TRUE(vfPathMapped);
  for (size_t j = 0; j < std::size(kOldLayout); ++j) {
    // Works both ways: a field with a declaration must have been mapped, and a reserved or prefix
    // field must not.
    EXPECT_EQ(mapped[j], kOldLayout[j].declaration != nullptr) << kOldLayout[j].offset;
  }
  // FORM_FEED is converted before POS_X.
  EXPECT_STREQ(OldFieldMap[28].declaration, "FORM_FEED");
  // Sorting the map by old offset would break this, as POS_X at 1660 lies before FORM_FEED at
  // 1788.
  EXPECT_STREQ(OldFieldMap[29].declaration, "POS_X");
}

}  // namespace
}  // namespace pincomp
