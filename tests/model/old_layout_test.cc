#include "model/old_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "model/decl_table.h"
#include "model/dot_header.h"

namespace pincomp {
namespace {

TEST(OldLayoutTest, OldFieldOfFindsTheFieldOfTheSameDeclaration) {
  struct {
    uint16_t dotOffset;
    int oldOffset;  // 0: none
  } cases[] = {
      {DOT_FORM_FEED, 1788},
      {DOT_POS_X, 1660},
      {DOT_RESOLUTION_2, 862},
      {DOT_COMMENT, 8},
      {DOT_VF_PATH, VF_PATH_BLOCK_FIELD},
      {DOT_VMU, 0},
      {DOT_POS_Y, 0},
      {DOT_TYPE, 0},
      {DOT_CHECKSUM_5, 0},
      {0, 0},
      {15, 0},
  };
  for (const auto& c : cases) {
    const OldFieldRow* row = OldFieldOf(c.dotOffset);
    if (c.oldOffset == 0) {
      EXPECT_EQ(row, nullptr) << c.dotOffset;
    } else {
      ASSERT_NE(row, nullptr) << c.dotOffset;
      EXPECT_EQ(row->oldOffset, c.oldOffset) << c.dotOffset;
      EXPECT_EQ(row->dotOffset, c.dotOffset);
    }
  }
}

TEST(OldLayoutTest, OnlySomeContinuationValuesHaveAnOldField) {
  struct {
    uint16_t dotOffset;
    bool old;
  } cases[] = {
      {DOT_RESOLUTION_2, true}, {DOT_METHOD_2, true},    {DOT_MAX_WIDTH_2, true},
      {DOT_PINS_2, true},       {DOT_BITS_2, false},     {DOT_FIRST_BYTE_2, false},
      {DOT_CHECKSUM_2, false},  {DOT_CHECKSUM_3, false}, {DOT_CHECKSUM_4, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OldFieldOf(c.dotOffset) != nullptr, c.old) << c.dotOffset;
  }
}

TEST(OldLayoutTest, SetImplicitParamFollowsTheOldCodeField) {
  struct {
    uint16_t dotOffset;  // the field whose OldFieldOf is passed
    int parameter;
  } cases[] = {
      {DOT_INIT1, 5},     {DOT_INIT2, 5},     {DOT_EXIT, 0},      {DOT_GRAPH_MODE, 8},
      {DOT_GRAPH_END, 0}, {DOT_LINE_FEED, 9}, {DOT_FORM_FEED, 0}, {DOT_POS_X, 10},
      {DOT_POS_Y, 0},     {DOT_HEADER, 0},    {DOT_COMMENT, 0},   {DOT_VF_PATH, 0},
  };
  for (const auto& c : cases) {
    ImplicitParam = 99;
    SetImplicitParam(OldFieldOf(c.dotOffset));
    EXPECT_EQ(ImplicitParam, c.parameter) << c.dotOffset;
  }
  ImplicitParam = 99;
  SetImplicitParam(nullptr);
  EXPECT_EQ(ImplicitParam, 0);
}

// The old header, field by field: offset, size and the declaration that
// fills it (null for the fixed prefix and reserved bytes).
struct OldField {
  int offset;
  uint16_t size;
  const char* declaration;
};

// clang-format off
const OldField kOldLayout[] = {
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
const DeclEntry* DeclarationAt(uint16_t target, std::string* name) {
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    if (row->name[0] != '\0') *name = row->name;
    if (row->target == target) return row;
  }
  return nullptr;
}

TEST(OldLayoutTest, FieldMapAgreesWithBothLayouts) {
  int end = 0;
  for (const OldField& field : kOldLayout) {
    EXPECT_EQ(field.offset, end) << "the old fields lie back to back";
    end = field.offset + field.size;
  }
  EXPECT_EQ(end, static_cast<int>(OLD_DOT_HEADER_SIZE));

  bool mapped[std::size(kOldLayout)] = {};
  bool vfPathMapped = false;
  for (int i = 0; i < OLD_FIELD_MAP_ROWS; ++i) {
    const OldFieldRow& row = OldFieldMap[i];
    ASSERT_NE(row.declaration, nullptr);
    SCOPED_TRACE(std::string(row.declaration) + " row " + std::to_string(i + 1));

    std::string name;
    const DeclEntry* decl = DeclarationAt(row.dotOffset, &name);
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(name, row.declaration);
    EXPECT_EQ(decl->kind, row.kind);

    uint16_t size = row.oldSize;
    if (row.kind == NUMBER || row.kind == KEYWORD) {
      EXPECT_EQ(row.oldSize, 0);
      size = 2;
    }
    if (row.oldOffset == VF_PATH_BLOCK_FIELD) {
      EXPECT_STREQ(row.declaration, "VF_PATH");
      EXPECT_EQ(row.oldSize, VF_PATH_BLOCK_SIZE);
      vfPathMapped = true;
      continue;
    }
    bool found = false;
    for (size_t j = 0; j < std::size(kOldLayout); ++j) {
      if (kOldLayout[j].offset != row.oldOffset) continue;
      found = true;
      EXPECT_EQ(kOldLayout[j].size, size);
      ASSERT_NE(kOldLayout[j].declaration, nullptr);
      EXPECT_STREQ(kOldLayout[j].declaration, row.declaration);
      EXPECT_FALSE(mapped[j]);
      mapped[j] = true;
    }
    EXPECT_TRUE(found) << "old offset " << row.oldOffset;
  }
  EXPECT_EQ(OldFieldMap[OLD_FIELD_MAP_ROWS].declaration, nullptr);
  EXPECT_TRUE(vfPathMapped);
  for (size_t j = 0; j < std::size(kOldLayout); ++j) {
    EXPECT_EQ(mapped[j], kOldLayout[j].declaration != nullptr) << kOldLayout[j].offset;
  }
  // FORM_FEED is converted before POS_X.
  EXPECT_STREQ(OldFieldMap[28].declaration, "FORM_FEED");
  EXPECT_STREQ(OldFieldMap[29].declaration, "POS_X");
}

}  // namespace
}  // namespace pincomp
