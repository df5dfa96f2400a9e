/*
 * Runs the header conversions between the current layout, whose texts and code sequences lie in a
 * pool, and the old one, whose fields have fixed places and sizes. CurrentImage builds input for
 * NewToOldHeader, and FilledOldImage builds input for OldToNewHeader. The expected result is put
 * together as a string of bytes and compared with the whole header, so a stray byte fails as well
 * as a wrong field. Conversions that must fail end the program, and ExpectExit catches the status
 * and message.
 */
#include "paramfile/old_header_converter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "code/instruction_set.h"
#include "code_bytes.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/param_image.h"
#include "model/pool.h"
#include "model/pool_view.h"
#include "test_support.h"

namespace pincomp {
namespace {

using enum Opcode;
using Bytes = testing::CodeBytes;

// The old header of `image` as a string, for comparisons that show the
// bytes; and its VF_PATH block.
std::string OldHeader(const ParamImage& image) {
  return std::string(image.old.header.begin(), image.old.header.end());
}

std::string VfPath(const ParamImage& image) {
  return std::string(image.old.vfPath.begin(), image.old.vfPath.end());
}

// Replaces as many bytes as it puts in, so the image keeps its length as long as `offset` plus the
// bytes stays inside it.
void PutBytes(std::string& image, size_t offset, const std::string& bytes) {
  image.replace(offset, bytes.size(), bytes);
}

// Low byte first: 0x0102 gives the bytes 02 01. The value must fit in 16 bits, as higher bits are
// lost.
std::string Word(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string AsString(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A current-layout image, built field by field, its values appended to its
// pool.
class CurrentImage {
 public:
  // The zero byte is stored and counted, so an empty text still takes one byte of the pool and has
  // length 1.
  void Text(DotField field, const std::string& text) {
    PoolRef ref;
    ref.offset = image.pool.Append(text.c_str(), static_cast<uint16_t>(text.size() + 1));
    ref.length = static_cast<uint16_t>(text.size() + 1);
    image.header.SetRef(field, ref);
  }
  // The sequence is stored as given, so the caller has to include its END.
  void Sequence(DotField field, const Bytes& code) {
    PoolRef ref;
    ref.offset = image.pool.Append(code.data(), static_cast<uint16_t>(code.size()));
    ref.length = static_cast<uint16_t>(code.size());
    image.header.SetRef(field, ref);
  }
  void Number(DotField field, uint16_t value) { image.header.SetWord(field, value); }
  // Every code field holds END alone, as the compiler fills them.
  void EmptySequences() {
    // Fills the pool with eight bytes, one for each field; a test that appends a value afterwards
    // finds it at offset 8.
    for (DotField field :
         {DotField::INIT1, DotField::INIT2, DotField::EXIT, DotField::GRAPH_MODE,
          DotField::GRAPH_END, DotField::LINE_FEED, DotField::FORM_FEED, DotField::POS_X}) {
      Sequence(field, Bytes{END});
    }
  }

  // How NewToOldHeader ends on the image, its old header garbage before.
  ProgramExit NewToOldExit() {
    image.old.header.fill(0x5A);
    return testing::ExpectExit([this] { NewToOldHeader(image); });
  }

  ParamImage image;
};

TEST(OldHeaderConverterTest, NewToOldFillsEveryMappedFieldAndDropsTheRest) {
  CurrentImage current;
  current.Text(DotField::COMMENT, "a comment");
  current.Text(DotField::ENV_NAME, "ENV");
  current.Text(DotField::LOG_NAME, "x.log");
  current.Text(DotField::FONT_PATH, "fonts");
  current.Text(DotField::VF_PATH, "vf");
  current.Text(DotField::PAGE_WIDTH, "210mm");
  current.Text(DotField::PAGE_HEIGHT, "297mm");
  current.Text(DotField::FORM_LENGTH, "");
  // The words run from 0x0101 to 0x0E0E, a different one for each field, so two fields that are
  // mixed up show in the comparison.
  uint16_t value = 0x0101;
  for (DotField field :
       {DotField::RESOLUTION_1, DotField::RESOLUTION_2, DotField::COLUMNS, DotField::ONE_LINE_FEED,
        DotField::BLANK_WIDTH, DotField::METHOD_1, DotField::METHOD_2, DotField::MAX_WIDTH_1,
        DotField::MAX_WIDTH_2, DotField::PINS_1, DotField::PINS_2, DotField::MAX_LF,
        DotField::FF_METHOD, DotField::S_OPTION}) {
    current.Number(field, value);
    value += 0x0101;
  }
  // Fields that the old layout lacks.
  current.Number(DotField::TYPE, 2);
  current.Number(DotField::VMU, 3);
  current.Number(DotField::COMPRESS, 1);
  current.Text(DotField::EXTENSION, "bmp");
  current.Sequence(DotField::POS_Y, Bytes{REP, 1, END});
  current.Sequence(DotField::INIT1, Bytes{LIT_NAMED, 27, LIT_QUOTED, '@', END});
  // Old code leaves the parameter push out, since the field implies it: 5 for INIT2, 8 for
  // GRAPH_MODE, 9 for LINE_FEED and 10 for POS_X. Each sequence has to push the number that
  // belongs to its field.
  current.Sequence(DotField::INIT2, Bytes{PUSH_PARAM, 5, OUT_BYTE, END});
  current.Sequence(DotField::EXIT, Bytes{END});
  current.Sequence(DotField::GRAPH_MODE, Bytes{PUSH_PARAM, 8, OUT_WORD_LH, END});
  current.Sequence(DotField::GRAPH_END, Bytes{LIT_CTRL, 13, END});
  current.Sequence(DotField::LINE_FEED, Bytes{PUSH_PARAM, 9, PUSH_B_DEC, 3, MUL, OUT_BYTE, END});
  current.Sequence(DotField::FORM_FEED, Bytes{LIT_NAMED, 12, END});
  current.Sequence(DotField::POS_X, Bytes{PUSH_PARAM, 10, PUSH_B_DEC, 1, SUB, OUT_DEC, 4, END});

  ParamImage& image = current.image;
  // Both targets start as garbage, so the zeros expected after short values and in reserved bytes
  // must come from the conversion.
  image.old.header.fill(0x5A);
  image.old.vfPath.fill(0x5A);
  NewToOldHeader(image);

  std::string old(OLD_DOT_HEADER_BYTES, '\0');
  PutBytes(old, 8, "a comment");
  PutBytes(old, 264, "ENV");
  PutBytes(old, 296, "x.log");
  PutBytes(old, 552, "fonts");
  PutBytes(old, 808, "210mm");
  PutBytes(old, 825, "297mm");
  size_t offset = 860;
  // The same run of values as above, now by old offset. Eleven words fill 860 to 881, and the
  // other three follow the reserved bytes from 886.
  value = 0x0101;
  for (int i = 0; i < 14; ++i) {
    if (offset == 882) offset = 886;  // four reserved bytes
    PutBytes(old, offset, Word(value));
    offset += 2;
    value += 0x0101;
  }
  // The expected fields show no END, as END is the zero byte that already fills the rest.
  PutBytes(old, 892, AsString(Bytes{LIT_NAMED, 27, LIT_QUOTED, '@'}));
  PutBytes(old, 1020, AsString(Bytes{OLD_L, 0}));
  PutBytes(old, 1276, AsString(Bytes{OLD_LH, 0, 0}));
  PutBytes(old, 1404, AsString(Bytes{LIT_CTRL, 13}));
  // The product with 3 becomes a factor placed before the output, and the output's own operand is
  // the number to add, here 0.
  PutBytes(old, 1532, AsString(Bytes{OLD_FACTOR, 3, OLD_L, 0}));
  // Subtracting 1 becomes adding -1, stored as a 16-bit word: FF FF.
  PutBytes(old, 1660, AsString(Bytes{OLD_DEC, 4, 0xFF, 0xFF}));
  PutBytes(old, 1788, AsString(Bytes{LIT_NAMED, 12}));
  EXPECT_EQ(OldHeader(image), old);
  EXPECT_EQ(VfPath(image), "vf" + std::string(254, '\0'));
  EXPECT_EQ(image.version, OLD_DOT_VERSION);
}

// The zero byte has to fit too, so the longest text is one less than the field: 31 characters for
// the 32 bytes of ENV_NAME, 16 for the 17 bytes of PAGE_WIDTH. A text that is too long is refused,
// not cut.
TEST(OldHeaderConverterTest, TextsLongerThanTheirOldFieldAreRefused) {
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
    CurrentImage current;
    current.EmptySequences();
    std::string text(c.length, 'A');
    current.Text(c.field, text);
    if (c.fits) {
      NewToOldHeader(current.image);
      const std::span<const uint8_t> field = OldFieldBytes(current.image.old, *OldFieldOf(c.field));
      // Has to stop the test when it fails, because the next check reads c.length + 1 bytes of the
      // field.
      ASSERT_GE(field.size(), c.length + 1);
      EXPECT_EQ(std::string(field.begin(), field.begin() + c.length + 1),
                text + std::string(1, '\0'));
    } else {
      ProgramExit exit = current.NewToOldExit();
      EXPECT_EQ(exit.status, 3);
      EXPECT_EQ(exit.text, "*** An argumuent is too long for the old DOT format\n");
    }
  }
}

// FORM_LENGTH is the last of the texts in table order, so reporting it first means that the texts
// are done before the code in INIT1 is looked at. Its 17 characters and a zero byte need 18 bytes,
// one more than the field has.
TEST(OldHeaderConverterTest, ATooLongTextIsReportedBeforeAnyCode) {
  CurrentImage current;
  current.EmptySequences();
  current.Sequence(DotField::INIT1, Bytes{REP, 0, END});
  current.Text(DotField::FORM_LENGTH, std::string(17, '1'));
  EXPECT_EQ(current.NewToOldExit().text, "*** An argumuent is too long for the old DOT format\n");
}

TEST(OldHeaderConverterTest, FieldsWithoutAValueConvertToEmptyFields) {
  CurrentImage current;  // every PoolRef has length 0
  ParamImage& image = current.image;
  image.old.vfPath.fill(0x5A);
  image.old.header.fill(0x5A);
  NewToOldHeader(image);
  // Empty texts, and code fields of END alone: the whole image is zero.
  EXPECT_EQ(OldHeader(image), std::string(OLD_DOT_HEADER_BYTES, '\0'));
  EXPECT_EQ(VfPath(image), std::string(VF_PATH_BLOCK_BYTES, '\0'));
}

// The pool holds 12 bytes: eight ENDs and "ABC" with its zero. The references at 200 and 100 lie
// beyond it, while {2, 8} lies inside but covers only "AB", without a zero. Damage ends with
// status 205, unlike the status 3 of a text that is too long.
TEST(OldHeaderConverterTest, DamagedPoolReferencesAreReported) {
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
    CurrentImage current;
    current.EmptySequences();
    current.Text(DotField::ENV_NAME, "ABC");  // at 8, after the eight ENDs
    // Replaces only the reference of the field under test; ENV_NAME stays valid, so the report
    // must come from c.field.
    current.image.header.SetRef(c.field, c.ref);
    ProgramExit exit = current.NewToOldExit();
    EXPECT_EQ(exit.status, 205) << c.label;
    EXPECT_EQ(exit.text, "*** Invalid DOT file (case 2)\n") << c.label;
  }
}

// An old image with a value in every field, and the VF_PATH block, as the
// reader leaves it.
ParamImage FilledOldImage() {
  ParamImage image;
  image.version = OLD_DOT_VERSION;
  uint8_t* header = image.old.header.data();
  std::memcpy(header, "DOT\0\x01\0\x02\0", 8);
  std::memset(header + 8, 'c', 256);  // a COMMENT without its zero byte
  std::memcpy(header + 264, "ENV", 3);
  std::memcpy(header + 552, "fonts", 5);
  std::memcpy(header + 808, "8.5in", 5);
  std::memcpy(header + 842, "11in", 4);
  std::memcpy(image.old.vfPath.data(), "vf", 2);
  // Each word holds its own offset, so the expected header can be computed from the place a word
  // came from. The loop also runs over the four reserved bytes at 882, which are set back to zero
  // after it.
  for (size_t offset = 860; offset < 892; offset += 2) {
    SetWord(header, offset, static_cast<uint16_t>(offset));
  }
  SetWord(header, 882, 0);
  SetWord(header, 884, 0);
  // The old forms with an amount to add: a factor of 2 with 1 added in INIT2, and in POS_X the
  // word FE FF, which is -2.
  Bytes init2 = Bytes{OLD_FACTOR, 2, OLD_LH, 1, 0, END};
  Bytes lineFeed = Bytes{LIT_NAMED, 27, LIT_QUOTED, 'J', OLD_L, 0, END};
  Bytes posX = Bytes{OLD_DEC, 3, 0xFE, 0xFF, END};
  std::memcpy(header + 1020, init2.data(), init2.size());
  std::memcpy(header + 1532, lineFeed.data(), lineFeed.size());
  std::memcpy(header + 1660, posX.data(), posX.size());
  return image;
}

TEST(OldHeaderConverterTest, OldToNewBuildsTheHeaderAndAPoolInTableOrder) {
  ParamImage image = FilledOldImage();
  std::string before = OldHeader(image);
  // The old contents of the header and the pool must be gone after the conversion: the pool is
  // compared from its first byte, and the header in full.
  image.header.bytes.fill(0x5A);
  image.pool.Append("old pool", 8);
  OldToNewHeader(image);
  // The old header is input only and has to come out unchanged.
  EXPECT_EQ(OldHeader(image), before);
  EXPECT_EQ(image.version, CURRENT_DOT_VERSION);

  std::string pool;
  // The order is that of the field map, with VF_PATH between FONT_PATH and PAGE_WIDTH. LOG_NAME
  // and PAGE_HEIGHT are empty and still take a zero byte each. COMMENT gains the zero it lacked,
  // so it takes 257 bytes.
  for (std::string text :
       {std::string(256, 'c'), std::string("ENV"), std::string(), std::string("fonts"),
        std::string("vf"), std::string("8.5in"), std::string(), std::string("11in")}) {
    pool += text + std::string(1, '\0');
  }
  size_t codeStart = pool.size();
  // Each sequence starts by pushing the parameter its field implied, and an empty field becomes a
  // lone END. The added -2 of POS_X turns into a push of 2 and SUB, while the 1 of INIT2 is pushed
  // and added.
  Bytes codes =
      Bytes{END,                                                                        // INIT1
            PUSH_PARAM,  5,   PUSH_B_DEC, 2,   MUL,        PUSH_B_DEC, 1,        ADD,   // INIT2
            OUT_WORD_LH, END,                                                           //
            END,         END, END,                                                      // EXIT..
            LIT_NAMED,   27,  LIT_QUOTED, 'J', PUSH_PARAM, 9,          OUT_BYTE, END,   // LINE_FEED
            END,                                                                        // FORM_FEED
            PUSH_PARAM,  10,  PUSH_B_DEC, 2,   SUB,        OUT_DEC,    3,        END};  // POS_X
  pool += AsString(codes);
  EXPECT_EQ(std::string(image.pool.Bytes().begin(), image.pool.Bytes().end()), pool);

  std::string header(DOT_HEADER_BYTES, '\0');
  // The header records the size of the pool: 283 bytes of text and 31 of code make 314.
  PutBytes(header, 10, Word(image.pool.Used()));
  // Fourteen words, from 14 to 40 in the new header, come from 860 on in the old one. The jump
  // from 882 to 886 skips the reserved bytes.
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
  // A reference takes four bytes in the header, the length before the offset.
  for (const auto& r : refs)
    PutBytes(header, FieldOffset(r.field), Word(r.length) + Word(r.offset));
  EXPECT_EQ(std::string(image.header.bytes.begin(), image.header.bytes.end()), header);
}

// The prefix is left out of the comparison because NewToOldHeader leaves its eight bytes zero,
// whatever they held before. The rest must match byte for byte, including the code, which goes
// through the pushed form and back.
TEST(OldHeaderConverterTest, ACleanOldImageComesBackFromItsConversion) {
  ParamImage image = FilledOldImage();
  // Without this the text would have 256 characters, and converting back would refuse it as too
  // long.
  image.old.header[8 + 255] = 0;  // a COMMENT that fits with its zero byte
  std::string before = OldHeader(image).substr(8);
  std::string vfPath = VfPath(image);
  OldToNewHeader(image);
  NewToOldHeader(image);
  EXPECT_EQ(OldHeader(image).substr(0, 8), std::string(8, '\0'));
  EXPECT_EQ(OldHeader(image).substr(8), before);
  EXPECT_EQ(VfPath(image), vfPath);
  EXPECT_EQ(image.version, OLD_DOT_VERSION);
}

TEST(OldHeaderConverterTest, ADamagedOldCodeFieldStopsTheConversion) {
  ParamImage image = FilledOldImage();
  // The texts before it are valid, so the conversion gets as far as the code fields. Bad code is
  // reported as case 6, where a bad pool reference is case 2.
  image.old.header[1148] = 0x02;  // EXIT
  ProgramExit exit = testing::ExpectExit([&] { OldToNewHeader(image); });
  EXPECT_EQ(exit.status, 205);
  EXPECT_EQ(exit.text, "*** Invalid DOT file (case 6)\n");
}

}  // namespace
}  // namespace pincomp
