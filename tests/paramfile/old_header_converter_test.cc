#include "paramfile/old_header_converter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "code/instruction_set.h"
#include "code_bytes.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/pool.h"
#include "model/pool_view.h"
#include "test_support.h"

namespace pincomp {
namespace {

using enum Opcode;
using Bytes = testing::CodeBytes;

// The old image as a string, for comparisons that show the bytes.
std::string OldImage() {
  return std::string(reinterpret_cast<const char*>(OldDotHeader), OLD_DOT_HEADER_BYTES);
}

std::string VfPath() {
  return std::string(reinterpret_cast<const char*>(VfPathBlock), VF_PATH_BLOCK_BYTES);
}

void PutBytes(std::string& image, size_t offset, const std::string& bytes) {
  image.replace(offset, bytes.size(), bytes);
}

std::string Word(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string AsString(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Builds a DotHeader image and its pool.
class CurrentImage {
 public:
  CurrentImage() {
    std::memset(DotHeader, 0, sizeof DotHeader);
    PoolReset();
  }
  void Text(DotField field, const std::string& text) {
    PoolRef ref;
    ref.offset = PoolAppend(text.c_str(), static_cast<uint16_t>(text.size() + 1));
    ref.length = static_cast<uint16_t>(text.size() + 1);
    SetHeaderRef(field, ref);
  }
  void Sequence(DotField field, const Bytes& code) {
    PoolRef ref;
    ref.offset = PoolAppend(code.data(), static_cast<uint16_t>(code.size()));
    ref.length = static_cast<uint16_t>(code.size());
    SetHeaderRef(field, ref);
  }
  void Number(DotField field, uint16_t value) { SetHeaderWord(field, value); }
  // Every code field holds END alone, as the compiler fills them.
  void EmptySequences() {
    for (DotField field :
         {DotField::INIT1, DotField::INIT2, DotField::EXIT, DotField::GRAPH_MODE,
          DotField::GRAPH_END, DotField::LINE_FEED, DotField::FORM_FEED, DotField::POS_X}) {
      Sequence(field, Bytes{END});
    }
  }
};

// The old image that NewToOldHeader leaves, starting from garbage.
ProgramExit NewToOldExit() {
  std::memset(OldDotHeader, 0x5A, sizeof OldDotHeader);
  return testing::ExpectExit([] { NewToOldHeader(); });
}

// Conversions emit into the pool, as every command but b does.
class OldHeaderConverterTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::SelectCommand('r'); }
};

TEST_F(OldHeaderConverterTest, NewToOldFillsEveryMappedFieldAndDropsTheRest) {
  CurrentImage image;
  image.Text(DotField::COMMENT, "a comment");
  image.Text(DotField::ENV_NAME, "ENV");
  image.Text(DotField::LOG_NAME, "x.log");
  image.Text(DotField::FONT_PATH, "fonts");
  image.Text(DotField::VF_PATH, "vf");
  image.Text(DotField::PAGE_WIDTH, "210mm");
  image.Text(DotField::PAGE_HEIGHT, "297mm");
  image.Text(DotField::FORM_LENGTH, "");
  uint16_t value = 0x0101;
  for (DotField field :
       {DotField::RESOLUTION_1, DotField::RESOLUTION_2, DotField::COLUMNS, DotField::ONE_LINE_FEED,
        DotField::BLANK_WIDTH, DotField::METHOD_1, DotField::METHOD_2, DotField::MAX_WIDTH_1,
        DotField::MAX_WIDTH_2, DotField::PINS_1, DotField::PINS_2, DotField::MAX_LF,
        DotField::FF_METHOD, DotField::S_OPTION}) {
    image.Number(field, value);
    value += 0x0101;
  }
  // Fields that the old layout lacks.
  image.Number(DotField::TYPE, 2);
  image.Number(DotField::VMU, 3);
  image.Number(DotField::COMPRESS, 1);
  image.Text(DotField::EXTENSION, "bmp");
  image.Sequence(DotField::POS_Y, Bytes{REP, 1, END});
  image.Sequence(DotField::INIT1, Bytes{LIT_NAMED, 27, LIT_QUOTED, '@', END});
  image.Sequence(DotField::INIT2, Bytes{PUSH_PARAM, 5, OUT_BYTE, END});
  image.Sequence(DotField::EXIT, Bytes{END});
  image.Sequence(DotField::GRAPH_MODE, Bytes{PUSH_PARAM, 8, OUT_WORD_LH, END});
  image.Sequence(DotField::GRAPH_END, Bytes{LIT_CTRL, 13, END});
  image.Sequence(DotField::LINE_FEED, Bytes{PUSH_PARAM, 9, PUSH_B_DEC, 3, MUL, OUT_BYTE, END});
  image.Sequence(DotField::FORM_FEED, Bytes{LIT_NAMED, 12, END});
  image.Sequence(DotField::POS_X, Bytes{PUSH_PARAM, 10, PUSH_B_DEC, 1, SUB, OUT_DEC, 4, END});

  std::memset(OldDotHeader, 0x5A, sizeof OldDotHeader);
  std::memset(VfPathBlock, 0x5A, sizeof VfPathBlock);
  NewToOldHeader();

  std::string old(OLD_DOT_HEADER_BYTES, '\0');
  PutBytes(old, 8, "a comment");
  PutBytes(old, 264, "ENV");
  PutBytes(old, 296, "x.log");
  PutBytes(old, 552, "fonts");
  PutBytes(old, 808, "210mm");
  PutBytes(old, 825, "297mm");
  size_t offset = 860;
  value = 0x0101;
  for (int i = 0; i < 14; ++i) {
    if (offset == 882) offset = 886;  // four reserved bytes
    PutBytes(old, offset, Word(value));
    offset += 2;
    value += 0x0101;
  }
  PutBytes(old, 892, AsString(Bytes{LIT_NAMED, 27, LIT_QUOTED, '@'}));
  PutBytes(old, 1020, AsString(Bytes{OLD_L, 0}));
  PutBytes(old, 1276, AsString(Bytes{OLD_LH, 0, 0}));
  PutBytes(old, 1404, AsString(Bytes{LIT_CTRL, 13}));
  PutBytes(old, 1532, AsString(Bytes{OLD_FACTOR, 3, OLD_L, 0}));
  PutBytes(old, 1660, AsString(Bytes{OLD_DEC, 4, 0xFF, 0xFF}));
  PutBytes(old, 1788, AsString(Bytes{LIT_NAMED, 12}));
  EXPECT_EQ(OldImage(), old);
  EXPECT_EQ(VfPath(), "vf" + std::string(254, '\0'));
}

TEST_F(OldHeaderConverterTest, TextsLongerThanTheirOldFieldAreRefused) {
  struct {
    DotField field;
    size_t length;
    bool fits;
  } cases[] = {
      {DotField::ENV_NAME, 31, true},     {DotField::ENV_NAME, 32, false},
      {DotField::COMMENT, 255, true},     {DotField::COMMENT, 256, false},
      {DotField::VF_PATH, 255, true},     {DotField::VF_PATH, 256, false},
      {DotField::FONT_PATH, 256, false},  {DotField::LOG_NAME, 256, false},
      {DotField::PAGE_WIDTH, 16, true},   {DotField::PAGE_HEIGHT, 17, false},
      {DotField::FORM_LENGTH, 17, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.field));
    SCOPED_TRACE(c.length);
    CurrentImage image;
    image.EmptySequences();
    std::string text(c.length, 'A');
    image.Text(c.field, text);
    if (c.fits) {
      NewToOldHeader();
      const OldFieldRow& row = *OldFieldOf(c.field);
      const uint8_t* field = OldField(row).data();
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(field), c.length + 1),
                text + std::string(1, '\0'));
    } else {
      ProgramExit exit = NewToOldExit();
      EXPECT_EQ(exit.status, 3);
      EXPECT_EQ(exit.text, "*** An argumuent is too long for the old DOT format\n");
    }
  }
}

TEST_F(OldHeaderConverterTest, ATooLongTextIsReportedBeforeAnyCode) {
  CurrentImage image;
  image.EmptySequences();
  image.Sequence(DotField::INIT1, Bytes{REP, 0, END});
  image.Text(DotField::FORM_LENGTH, std::string(17, '1'));
  EXPECT_EQ(NewToOldExit().text, "*** An argumuent is too long for the old DOT format\n");
}

TEST_F(OldHeaderConverterTest, FieldsWithoutAValueConvertToEmptyFields) {
  CurrentImage image;  // every PoolRef has length 0
  std::memset(VfPathBlock, 0x5A, sizeof VfPathBlock);
  std::memset(OldDotHeader, 0x5A, sizeof OldDotHeader);
  NewToOldHeader();
  // Empty texts, and code fields of END alone: the whole image is zero.
  EXPECT_EQ(OldImage(), std::string(OLD_DOT_HEADER_BYTES, '\0'));
  EXPECT_EQ(VfPath(), std::string(VF_PATH_BLOCK_BYTES, '\0'));
}

TEST_F(OldHeaderConverterTest, DamagedPoolReferencesAreReported) {
  struct {
    const char* label;
    DotField field;
    PoolRef ref;
  } cases[] = {
      {"a text outside the pool", DotField::LOG_NAME, {4, 200}},
      {"a text without its zero byte", DotField::COMMENT, {2, 8}},
      {"a code sequence outside the pool", DotField::EXIT, {3, 100}},
  };
  for (const auto& c : cases) {
    CurrentImage image;
    image.EmptySequences();
    image.Text(DotField::ENV_NAME, "ABC");  // at 8, after the eight ENDs
    SetHeaderRef(c.field, c.ref);
    ProgramExit exit = NewToOldExit();
    EXPECT_EQ(exit.status, 205) << c.label;
    EXPECT_EQ(exit.text, "*** Invalid DOT file (case 2)\n") << c.label;
  }
}

// An old image with a value in every field, and the VF_PATH block.
void FillOldImage() {
  std::memset(OldDotHeader, 0, sizeof OldDotHeader);
  std::memset(VfPathBlock, 0, sizeof VfPathBlock);
  std::memcpy(OldDotHeader, "DOT\0\x01\0\x02\0", 8);
  std::memset(OldDotHeader + 8, 'c', 256);  // a COMMENT without its zero byte
  std::memcpy(OldDotHeader + 264, "ENV", 3);
  std::memcpy(OldDotHeader + 552, "fonts", 5);
  std::memcpy(OldDotHeader + 808, "8.5in", 5);
  std::memcpy(OldDotHeader + 842, "11in", 4);
  std::memcpy(VfPathBlock, "vf", 2);
  for (size_t offset = 860; offset < 892; offset += 2) SetWord(OldDotHeader, offset, offset);
  SetWord(OldDotHeader, 882, 0);
  SetWord(OldDotHeader, 884, 0);
  Bytes init2 = Bytes{OLD_FACTOR, 2, OLD_LH, 1, 0, END};
  Bytes lineFeed = Bytes{LIT_NAMED, 27, LIT_QUOTED, 'J', OLD_L, 0, END};
  Bytes posX = Bytes{OLD_DEC, 3, 0xFE, 0xFF, END};
  std::memcpy(OldDotHeader + 1020, init2.data(), init2.size());
  std::memcpy(OldDotHeader + 1532, lineFeed.data(), lineFeed.size());
  std::memcpy(OldDotHeader + 1660, posX.data(), posX.size());
}

TEST_F(OldHeaderConverterTest, OldToNewBuildsTheHeaderAndAPoolInTableOrder) {
  FillOldImage();
  std::string before = OldImage();
  std::memset(DotHeader, 0x5A, sizeof DotHeader);
  PoolReset();
  PoolAppend("old pool", 8);
  OldToNewHeader();
  EXPECT_EQ(OldImage(), before);

  std::string pool;
  for (std::string text :
       {std::string(256, 'c'), std::string("ENV"), std::string(), std::string("fonts"),
        std::string("vf"), std::string("8.5in"), std::string(), std::string("11in")}) {
    pool += text + std::string(1, '\0');
  }
  size_t codeStart = pool.size();
  Bytes codes =
      Bytes{END,                                                                        // INIT1
            PUSH_PARAM,  5,   PUSH_B_DEC, 2,   MUL,        PUSH_B_DEC, 1,        ADD,   // INIT2
            OUT_WORD_LH, END,                                                           //
            END,         END, END,                                                      // EXIT..
            LIT_NAMED,   27,  LIT_QUOTED, 'J', PUSH_PARAM, 9,          OUT_BYTE, END,   // LINE_FEED
            END,                                                                        // FORM_FEED
            PUSH_PARAM,  10,  PUSH_B_DEC, 2,   SUB,        OUT_DEC,    3,        END};  // POS_X
  pool += AsString(codes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Pool), PoolUsed), pool);

  std::string header(DOT_HEADER_BYTES, '\0');
  PutBytes(header, 10, Word(PoolUsed));
  for (unsigned offset = 14, old = 860; offset <= 40; offset += 2, old += 2) {
    if (old == 882) old = 886;
    PutBytes(header, offset, Word(old));
  }
  struct {
    DotField field;
    unsigned length;
    unsigned offset;
  } refs[] = {
      {DotField::COMMENT, 257, 0},
      {DotField::ENV_NAME, 4, 257},
      {DotField::LOG_NAME, 1, 261},
      {DotField::FONT_PATH, 6, 262},
      {DotField::VF_PATH, 3, 268},
      {DotField::PAGE_WIDTH, 6, 271},
      {DotField::PAGE_HEIGHT, 1, 277},
      {DotField::FORM_LENGTH, 5, 278},
      {DotField::INIT1, 1, unsigned(codeStart)},
      {DotField::INIT2, 10, unsigned(codeStart + 1)},
      {DotField::EXIT, 1, unsigned(codeStart + 11)},
      {DotField::GRAPH_MODE, 1, unsigned(codeStart + 12)},
      {DotField::GRAPH_END, 1, unsigned(codeStart + 13)},
      {DotField::LINE_FEED, 8, unsigned(codeStart + 14)},
      {DotField::FORM_FEED, 1, unsigned(codeStart + 22)},
      {DotField::POS_X, 8, unsigned(codeStart + 23)},
  };
  for (const auto& r : refs)
    PutBytes(header, FieldOffset(r.field), Word(r.length) + Word(r.offset));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(DotHeader), DOT_HEADER_BYTES), header);
}

TEST_F(OldHeaderConverterTest, ACleanOldImageComesBackFromItsConversion) {
  FillOldImage();
  OldDotHeader[8 + 255] = 0;  // a COMMENT that fits with its zero byte
  std::string before = OldImage().substr(8);
  std::string vfPath = VfPath();
  OldToNewHeader();
  NewToOldHeader();
  EXPECT_EQ(OldImage().substr(0, 8), std::string(8, '\0'));
  EXPECT_EQ(OldImage().substr(8), before);
  EXPECT_EQ(VfPath(), vfPath);
}

TEST_F(OldHeaderConverterTest, ADamagedOldCodeFieldStopsTheConversion) {
  FillOldImage();
  OldDotHeader[1148] = 0x02;  // EXIT
  ProgramExit exit = testing::ExpectExit([] { OldToNewHeader(); });
  EXPECT_EQ(exit.status, 205);
  EXPECT_EQ(exit.text, "*** Invalid DOT file (case 6)\n");
}

}  // namespace
}  // namespace pincomp
