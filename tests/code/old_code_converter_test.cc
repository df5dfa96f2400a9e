/*
 * Checks the conversion of control sequences between the 128-byte code fields of an old image and
 * the current byte code. In the old form a position reference is one instruction with an offset,
 * which a factor may precede; in the current form it is a push of the field's parameter,
 * arithmetic with constants, and an output. The fixture holds one old image, whose fields are the
 * source for OldCodeToNew and the target for NewCodeToOld. Tables of byte sequences drive both
 * directions, and refused input is recognized by the exit status and message with which it ends
 * the program.
 */
#include "code/old_code_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "code/code_cursor.h"
#include "code/code_emitter.h"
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

/// `count` one-byte literals.
Bytes Literals(int count) {
  // Each literal takes two bytes and no END is added, so 64 of them fill a code field and 63 leave
  // two bytes free.
  Bytes code;
  for (int i = 0; i < count; ++i) code.Add({LIT_DEC, i});
  return code;
}

// `field` must be one that has a row in the old layout, since the pointer is dereferenced here.
const OldFieldRow& CodeField(DotField field) {
  return *OldFieldOf(field);
}

// The old sequence at the start of `field`: its bytes up to its END,
// stepped over with the instruction set's lengths.
Bytes OldSequence(std::span<const uint8_t> field) {
  // A plain search for the byte of END would stop too early: in OLD_L, 0, END the offset has the
  // same value as END.
  size_t at = 0;
  while (at < field.size() && field[at] != ByteOf(END)) {
    const size_t length = InstructionLength(field, at);
    // A length of 0 would keep the loop in place. The whole field is returned instead, so that the
    // caller's comparison shows its contents.
    if (length == 0) {
      ADD_FAILURE() << "no instruction at " << at;
      return Bytes(field.data(), field.data() + field.size());
    }
    at += length;
  }
  // The END is part of the result. Without an END `at` has reached the size of the field, and the
  // minimum keeps the copy inside it.
  return Bytes(field.data(), field.data() + std::min(at + 1, field.size()));
}

// Comes with status 205, when an item or a reference has no counterpart in the old format.
const char kNotConvertible[] = "*** Code sequence cannot be converted to old format\n";
// Comes with status 3, when the items could be expressed but their old bytes do not fit.
const char kTooLong[] = "*** Code sequence too long for converting to old format\n";

// In the field of LINE_FEED, whose position references refer to parameter 9.
const uint8_t P = 9;

// One-way cases are those whose result would not convert back to the same bytes, because it is
// refused or takes a simpler form.
enum class Direction { BOTH, TO_NEW, TO_OLD };

// Conversions between the code fields of an old image and current-format
// sequences; each code field's references refer to its own implicit
// parameter.
class OldCodeConverterTest : public ::testing::Test {
 protected:
  // A writable view into `image_`, with the fixed size that NewCodeToOld takes as its target.
  std::span<uint8_t, OLD_CODE_FIELD_BYTES> FieldBytes(const OldFieldRow& row) {
    return OldFieldToFill(image_, row).first<OLD_CODE_FIELD_BYTES>();
  }

  // Fills the old field of `row` with `old` and zeros after it; returns
  // the field.
  std::span<const uint8_t> StartOld(const Bytes& old, const OldFieldRow& row) {
    // The zeros also remove what an earlier case left in this field, as the image is shared within
    // a test. `old` may be as long as the field but not longer.
    std::span<uint8_t, OLD_CODE_FIELD_BYTES> field = FieldBytes(row);
    std::fill(field.begin(), field.end(), uint8_t{0});
    std::copy(old.begin(), old.end(), field.begin());
    return OldFieldBytes(image_, row);
  }

  // The current-format sequence that the old sequence `old` in the field of
  // `row` converts to in an empty pool, after checking where it lies.
  Bytes ToNew(const Bytes& old, const OldFieldRow& row) {
    const std::span<const uint8_t> field = StartOld(old, row);
    Pool pool;
    CodeEmitter emitter(pool);
    // Neither value is a correct result here, so a reference that the conversion leaves unset
    // fails the checks below.
    PoolRef ref{7, 7};
    OldCodeToNew(CodeCursor::InBytes(field), ImplicitParamOf(&row), emitter, &ref);
    EXPECT_EQ(ref.offset, 0);
    EXPECT_EQ(ref.length, pool.Used());
    return Bytes(pool.Data(), pool.Data() + pool.Used());
  }

  // The old sequence that `code` (held in storage that ends with its last
  // byte) converts to in `field`, whose references refer to
  // `implicit_param`, after checking that the rest of the field is zero.
  static Bytes ToOld(const Bytes& code, std::span<uint8_t, OLD_CODE_FIELD_BYTES> field,
                     int implicit_param) {
    const testing::ExactBytes source(code);
    // Bytes other than zero beforehand, so that the zeros found after the END must have been
    // written by NewCodeToOld.
    std::fill(field.begin(), field.end(), uint8_t{0xAA});
    NewCodeToOld(source.Span(), implicit_param, field);
    const Bytes old = OldSequence(field);
    for (size_t i = old.size(); i < field.size(); ++i) EXPECT_EQ(field[i], 0) << i;
    return old;
  }

  // Converts into the field of `row` in the image, with the parameter that belongs to that row.
  Bytes ToOld(const Bytes& code, const OldFieldRow& row) {
    return ToOld(code, FieldBytes(row), ImplicitParamOf(&row));
  }

  // Counterpart of ToNew for sequences that are refused: only the exit is returned, and nothing is
  // checked about the pool.
  ProgramExit ToNewExit(const Bytes& old, const OldFieldRow& row) {
    const std::span<const uint8_t> field = StartOld(old, row);
    return testing::ExpectExit([&] {
      Pool pool;
      CodeEmitter emitter(pool);
      PoolRef ref;
      OldCodeToNew(CodeCursor::InBytes(field), ImplicitParamOf(&row), emitter, &ref);
    });
  }

  // Counterpart of ToOld for refused sequences; what the field holds after the refusal is not
  // checked.
  ProgramExit ToOldExit(const Bytes& code, const OldFieldRow& row) {
    const testing::ExactBytes source(code);
    return testing::ExpectExit(
        [&] { NewCodeToOld(source.Span(), ImplicitParamOf(&row), FieldBytes(row)); });
  }

  // Shared by all conversions of one test. GoogleTest builds a new fixture for each test, so
  // nothing is carried from one test to the next.
  OldImage image_;
};

// Old offsets are signed, while current code adds or subtracts a positive constant in the shortest
// push that holds it. So 0xFE is -2 and becomes PUSH_B_DEC 2, SUB; 0x2C 0x01 is 300 and needs
// PUSH_W_DEC, ADD; an offset of 0 gives no arithmetic. A factor is multiplied in before the
// offset, and OLD_H shifts right by 8 after it.
TEST_F(OldCodeConverterTest, PositionReferencesAndCopiedItemsInBothDirections) {
  struct {
    const char* label;
    Bytes old;
    Bytes current;
    Direction direction;
  } cases[] = {
      {"empty", Bytes{END}, Bytes{END}, Direction::BOTH},
      {"L+5", Bytes{OLD_L, 5, END}, Bytes{PUSH_PARAM, P, PUSH_B_DEC, 5, ADD, OUT_BYTE, END},
       Direction::BOTH},
      {"L+0", Bytes{OLD_L, 0, END}, Bytes{PUSH_PARAM, P, OUT_BYTE, END}, Direction::BOTH},
      {"L-2", Bytes{OLD_L, 0xFE, END}, Bytes{PUSH_PARAM, P, PUSH_B_DEC, 2, SUB, OUT_BYTE, END},
       Direction::BOTH},
      {"L-128", Bytes{OLD_L, 0x80, END}, Bytes{PUSH_PARAM, P, PUSH_B_DEC, 128, SUB, OUT_BYTE, END},
       Direction::BOTH},
      {"H+127", Bytes{OLD_H, 0x7F, END},
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 127, ADD, PUSH_B_DEC, 8, SHR, OUT_BYTE, END},
       Direction::BOTH},
      {"LH+300", Bytes{OLD_LH, 0x2C, 0x01, END},
       Bytes{PUSH_PARAM, P, PUSH_W_DEC, 0x2C, 0x01, ADD, OUT_WORD_LH, END}, Direction::BOTH},
      {"LH-32768", Bytes{OLD_LH, 0x00, 0x80, END},
       Bytes{PUSH_PARAM, P, PUSH_W_DEC, 0x00, 0x80, SUB, OUT_WORD_LH, END}, Direction::BOTH},
      {"HL-1", Bytes{OLD_HL, 0xFF, 0xFF, END},
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 1, SUB, OUT_WORD_HL, END}, Direction::BOTH},
      {"D3+1", Bytes{OLD_DEC, 3, 0x01, 0x00, END},
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 1, ADD, OUT_DEC, 3, END}, Direction::BOTH},
      {"D4+32767", Bytes{OLD_DEC, 4, 0xFF, 0x7F, END},
       Bytes{PUSH_PARAM, P, PUSH_W_DEC, 0xFF, 0x7F, ADD, OUT_DEC, 4, END}, Direction::BOTH},
      {"the factor applies to the next reference only",
       Bytes{OLD_FACTOR, 3, OLD_L, 0, LIT_DEC, 27, OLD_L, 0, END},
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 3, MUL, OUT_BYTE, LIT_DEC, 27, PUSH_PARAM, P, OUT_BYTE,
             END},
       Direction::BOTH},
      {"H*3-2", Bytes{OLD_FACTOR, 3, OLD_H, 0xFE, END},
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 3, MUL, PUSH_B_DEC, 2, SUB, PUSH_B_DEC, 8, SHR, OUT_BYTE,
             END},
       Direction::BOTH},
      {"factor 255", Bytes{OLD_FACTOR, 255, OLD_LH, 1, 0, END},
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 255, MUL, PUSH_B_DEC, 1, ADD, OUT_WORD_LH, END},
       Direction::BOTH},
      {"literals and strings are copied",
       Bytes{LIT_STRING, 2, 'h', 'i', LIT_STRING, 0, LIT_QUOTED, 'x', LIT_NAMED, 27, LIT_DEC, 0,
             LIT_HEX, 0xFF, LIT_OCT, 8, LIT_CTRL, 13, END},
       Bytes{LIT_STRING, 2, 'h', 'i', LIT_STRING, 0, LIT_QUOTED, 'x', LIT_NAMED, 27, LIT_DEC, 0,
             LIT_HEX, 0xFF, LIT_OCT, 8, LIT_CTRL, 13, END},
       Direction::BOTH},
      {"a string holding END and opcode bytes", Bytes{LIT_STRING, 3, END, OLD_L, REP, END},
       Bytes{LIT_STRING, 3, END, OLD_L, REP, END}, Direction::BOTH},
      // Only the old-to-new direction copies these.
      {"current-format instructions in an old field",
       Bytes{PUSH_PARAM, 10, OUT_WORD_LH, REP, 2, PUSH_L_HEX, 1, 2, 3, 4, NOT, OUT_LONG_HL, END},
       Bytes{PUSH_PARAM, 10, OUT_WORD_LH, REP, 2, PUSH_L_HEX, 1, 2, 3, 4, NOT, OUT_LONG_HL, END},
       Direction::TO_NEW},
      {"factor 0 is emitted like any other", Bytes{OLD_FACTOR, 0, OLD_L, 0, END},
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 0, MUL, OUT_BYTE, END}, Direction::TO_NEW},
      {"a factor pending at END is dropped", Bytes{LIT_DEC, 1, OLD_FACTOR, 5, END},
       Bytes{LIT_DEC, 1, END}, Direction::TO_NEW},
      {"a factor survives the items before its reference",
       Bytes{OLD_FACTOR, 2, LIT_DEC, 1, REP, 0, OLD_L, 0, END},
       Bytes{LIT_DEC, 1, REP, 0, PUSH_PARAM, P, PUSH_B_DEC, 2, MUL, OUT_BYTE, END},
       Direction::TO_NEW},
      {"the latest factor counts", Bytes{OLD_FACTOR, 2, OLD_FACTOR, 4, OLD_L, 0, END},
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 4, MUL, OUT_BYTE, END}, Direction::TO_NEW},
      // Only the new-to-old direction reads these shapes.
      {"factor 1 needs no OLD_FACTOR", Bytes{OLD_L, 0, END},
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 1, MUL, OUT_BYTE, END}, Direction::TO_OLD},
      {"the notation of a constant does not matter", Bytes{OLD_H, 0, END},
       Bytes{PUSH_PARAM, P, PUSH_B_HEX, 8, SHR, OUT_BYTE, END}, Direction::TO_OLD},
      {"a four-byte offset keeps its low bits", Bytes{OLD_L, 0xFF, END},
       Bytes{PUSH_PARAM, P, PUSH_L_DEC, 0xFF, 0xFF, 0xFF, 0xFF, ADD, OUT_BYTE, END},
       Direction::TO_OLD},
      {"L+200 keeps the low byte of its offset", Bytes{OLD_L, 0xC8, END},
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 200, ADD, OUT_BYTE, END}, Direction::TO_OLD},
      {"LH+65535 keeps the low word of its offset", Bytes{OLD_LH, 0xFF, 0xFF, END},
       Bytes{PUSH_PARAM, P, PUSH_W_HEX, 0xFF, 0xFF, ADD, OUT_WORD_LH, END}, Direction::TO_OLD},
      {"a shift of 0 is no shift", Bytes{OLD_HL, 0, 0, END},
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 0, SHR, OUT_WORD_HL, END}, Direction::TO_OLD},
      {"old instructions in a current sequence are copied",
       Bytes{OLD_FACTOR, 2, OLD_DEC, 5, 1, 0, OLD_HL, 3, 4, END},
       Bytes{OLD_FACTOR, 2, OLD_DEC, 5, 1, 0, OLD_HL, 3, 4, END}, Direction::TO_OLD},
  };
  // The field must be this one, because the sequences in the table push parameter P.
  const OldFieldRow& field = CodeField(DotField::LINE_FEED);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each test excludes only the opposite one-way value, so a BOTH case runs through the two
    // conversions. They share one field, which ToOld overwrites completely before it converts.
    if (c.direction != Direction::TO_OLD) {
      EXPECT_EQ(ToNew(c.old, field), c.current);
    }
    if (c.direction != Direction::TO_NEW) {
      EXPECT_EQ(ToOld(c.current, field), c.old);
    }
  }
}

// The parameter numbers are written out because the helpers take theirs from ImplicitParamOf; a
// wrong number there would otherwise go unnoticed. The offset is 0, so the code is just the push
// and the output.
TEST_F(OldCodeConverterTest, EachCodeFieldRefersToItsOwnParameter) {
  struct {
    DotField field;
    uint8_t parameter;
  } cases[] = {
      {DotField::INIT1, 5},     {DotField::INIT2, 5},  {DotField::GRAPH_MODE, 8},
      {DotField::LINE_FEED, 9}, {DotField::POS_X, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.field));
    const OldFieldRow& row = CodeField(c.field);
    Bytes old{OLD_LH, 0, 0, END};
    Bytes current{PUSH_PARAM, c.parameter, OUT_WORD_LH, END};
    EXPECT_EQ(ToNew(old, row), current);
    EXPECT_EQ(ToOld(current, row), old);
  }
}

// The literal before the reference is accepted; only the reference needs a parameter. The status
// is 254 here, while the same lack in the other direction is an ordinary refusal with status 205.
TEST_F(OldCodeConverterTest, AReferenceWhereTheFieldHasNoParameterIsAnInternalError) {
  for (DotField field : {DotField::EXIT, DotField::GRAPH_END, DotField::FORM_FEED}) {
    ProgramExit exit = ToNewExit(Bytes{LIT_DEC, 1, OLD_L, 0, END}, CodeField(field));
    EXPECT_EQ(exit.status, 254) << static_cast<int>(field);
    EXPECT_EQ(exit.text, "*** Internal error 7\n") << static_cast<int>(field);
  }
}

// An old reference has room for a factor from 1 to 255, then an offset, then for a byte output a
// shift by 8, in that order. Offsets may wrap only where the output does not show it: L+200 and
// L-56 have the same low byte, but H+128 and H-128 can differ in the high byte, and a decimal
// output shows the whole value. An unknown byte after the push is also refused this way, not
// reported as damage.
TEST_F(OldCodeConverterTest, WhatTheOldFormatCannotExpressIsRefused) {
  struct {
    const char* label;
    Bytes current;
    // The cases that name EXIT need a field without a parameter. Pushing 0 there must be refused
    // too, so 0 must not pass for the missing parameter.
    DotField field = DotField::LINE_FEED;
  } cases[] = {
      {"REP", Bytes{REP, 2, END}},
      {"a constant at item level", Bytes{PUSH_B_DEC, 5, OUT_BYTE, END}},
      {"a word constant at item level", Bytes{LIT_DEC, 1, PUSH_W_HEX, 0, 1, OUT_BYTE, END}},
      {"another parameter", Bytes{PUSH_PARAM, 8, OUT_BYTE, END}},
      {"offset before factor",
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 2, ADD, PUSH_B_DEC, 3, MUL, OUT_BYTE, END}},
      {"shift before factor",
       Bytes{PUSH_PARAM, P, PUSH_B_DEC, 8, SHR, PUSH_B_DEC, 3, MUL, OUT_BYTE, END}},
      {"a shift on a word output", Bytes{PUSH_PARAM, P, PUSH_B_DEC, 8, SHR, OUT_WORD_LH, END}},
      {"a shift on a decimal output", Bytes{PUSH_PARAM, P, PUSH_B_DEC, 8, SHR, OUT_DEC, 2, END}},
      {"a shift other than 8", Bytes{PUSH_PARAM, P, PUSH_B_DEC, 4, SHR, OUT_BYTE, END}},
      {"factor 0", Bytes{PUSH_PARAM, P, PUSH_B_DEC, 0, MUL, OUT_BYTE, END}},
      {"factor 256", Bytes{PUSH_PARAM, P, PUSH_W_DEC, 0, 1, MUL, OUT_BYTE, END}},
      {"a long output", Bytes{PUSH_PARAM, P, OUT_LONG_LH, END}},
      {"END after the push", Bytes{PUSH_PARAM, P, END}},
      {"a further push", Bytes{PUSH_PARAM, P, PUSH_PARAM, P, ADD, OUT_BYTE, END}},
      {"an operator without a constant", Bytes{PUSH_PARAM, P, NEG, OUT_BYTE, END}},
      {"a constant with another operator", Bytes{PUSH_PARAM, P, PUSH_B_DEC, 2, DIV, OUT_BYTE, END}},
      {"no opcode after the push", Bytes{PUSH_PARAM, P, 0xFF, END}},
      {"H+128", Bytes{PUSH_PARAM, P, PUSH_B_DEC, 128, ADD, PUSH_B_DEC, 8, SHR, OUT_BYTE, END}},
      {"H-129", Bytes{PUSH_PARAM, P, PUSH_B_DEC, 129, SUB, PUSH_B_DEC, 8, SHR, OUT_BYTE, END}},
      {"D3+32768", Bytes{PUSH_PARAM, P, PUSH_W_DEC, 0x00, 0x80, ADD, OUT_DEC, 3, END}},
      {"D3-32769", Bytes{PUSH_PARAM, P, PUSH_W_DEC, 0x01, 0x80, SUB, OUT_DEC, 3, END}},
      {"a reference where the field has none", Bytes{PUSH_PARAM, P, OUT_BYTE, END}, DotField::EXIT},
      {"parameter 0 where the field has none", Bytes{PUSH_PARAM, 0, OUT_BYTE, END}, DotField::EXIT},
  };
  for (const auto& c : cases) {
    ProgramExit exit = ToOldExit(c.current, CodeField(c.field));
    EXPECT_EQ(exit.status, 205) << c.label;
    EXPECT_EQ(exit.text, kNotConvertible) << c.label;
  }
}

// Damage has its own message for each direction, case 6 from old to new and case 7 from new to
// old. An operator or output at item level counts as damage, whereas a constant pushed there is
// merely not convertible.
TEST_F(OldCodeConverterTest, DamagedSequencesAndReadsPastTheirEnd) {
  const OldFieldRow& field = CodeField(DotField::LINE_FEED);
  // Old sequences fill their 128-byte field; nothing after it is read.
  Bytes full = Literals(64);
  // The string's opcode and length byte take the last two bytes of the field, so all five bytes of
  // its text would lie outside.
  Bytes stringPastTheEnd = Literals(63).Add({LIT_STRING, 5});
  // OLD_LH has a two-byte offset, and only the first byte of it still fits.
  Bytes referencePastTheEnd = Literals(63).Add({OLD_LH, 1});
  struct {
    const char* label;
    Bytes old;
  } oldCases[] = {
      {"no opcode", Bytes{0x02, END}},
      {"no opcode after an item", Bytes{LIT_DEC, 1, 0xFF, END}},
      {"the byte after the literals", Bytes{0x86, END}},
      {"no END in the field", full},
      {"a string past the field", stringPastTheEnd},
      {"a reference past the field", referencePastTheEnd},
  };
  for (const auto& c : oldCases) {
    ProgramExit exit = ToNewExit(c.old, field);
    EXPECT_EQ(exit.status, 205) << c.label;
    EXPECT_EQ(exit.text, "*** Invalid DOT file (case 6)\n") << c.label;
  }

  // Current sequences end with their pool entry.
  struct {
    const char* label;
    Bytes current;
  } newCases[] = {
      {"no opcode", Bytes{0x02, END}},
      {"no opcode after an item", Bytes{LIT_DEC, 1, 0x15, END}},
      {"0x20", Bytes{0x20, END}},
      {"0x47", Bytes{0x47, END}},
      {"0x86", Bytes{0x86, END}},
      {"0xff", Bytes{0xFF, END}},
      {"an operator at item level", Bytes{ADD, END}},
      {"a unary operator at item level", Bytes{NOT, END}},
      {"an output at item level", Bytes{OUT_BYTE, END}},
      {"no END", Bytes{LIT_DEC, 1}},
      {"a string past the entry", Bytes{LIT_STRING, 5, 'a'}},
      {"a literal without its byte", Bytes{LIT_CTRL}},
      {"the parameter number missing", Bytes{PUSH_PARAM}},
      {"the entry ends after the push", Bytes{PUSH_PARAM, P}},
      {"the entry ends after a constant", Bytes{PUSH_PARAM, P, PUSH_B_DEC, 5}},
      {"a constant cut short", Bytes{PUSH_PARAM, P, PUSH_W_DEC, 5}},
      {"the digit count missing", Bytes{PUSH_PARAM, P, OUT_DEC}},
  };
  for (const auto& c : newCases) {
    ProgramExit exit = ToOldExit(c.current, field);
    EXPECT_EQ(exit.status, 205) << c.label;
    EXPECT_EQ(exit.text, "*** Invalid DOT file (case 7)\n") << c.label;
  }
}

// The limit counts the END: 63 literals and END are 126 + 1 = 127 bytes, the longest sequence that
// is accepted.
TEST_F(OldCodeConverterTest, AnOldSequenceHoldsAtMost127Bytes) {
  const OldFieldRow& field = CodeField(DotField::INIT1);
  Bytes fits = Literals(63).Add({END});
  EXPECT_EQ(ToOld(fits, field), fits);
  // The last byte of the field, which the longest sequence leaves unused, must still be zero.
  EXPECT_EQ(image_.header[OldFieldOffset(field.oldField) + 127], 0);

  // These take 129 and 128 bytes. The second would fill the field exactly and is refused all the
  // same.
  for (const Bytes& tooLong :
       {Literals(64).Add({END}), Literals(62).Add({LIT_STRING, 1, 'a', END})}) {
    ASSERT_GE(tooLong.size(), 128u);
    ProgramExit exit = ToOldExit(tooLong, field);
    EXPECT_EQ(exit.status, 3);
    EXPECT_EQ(exit.text, kTooLong);
  }

  // The old bytes count, not the current ones: L+0 takes 2 of them, L*2+0 4.
  Bytes plain = Literals(62).Add({PUSH_PARAM, 5, OUT_BYTE, END});
  // 124 bytes of literals, 2 for OLD_L and its offset, and END make 127, though the current
  // sequence has 128.
  EXPECT_EQ(ToOld(plain, field), Literals(62).Add({OLD_L, 0, END}));
  // OLD_FACTOR and its operand add two bytes, which brings the old form to 129.
  Bytes factor = Literals(62).Add({PUSH_PARAM, 5, PUSH_B_DEC, 2, MUL, OUT_BYTE, END});
  EXPECT_EQ(ToOldExit(factor, field).text, kTooLong);
}

TEST_F(OldCodeConverterTest, OnlyLiteralsConvertIntoABufferThatIsNoField) {
  // A buffer that is no field has no row, and so no implicit parameter.
  const int none = ImplicitParamOf(nullptr);
  // Plain storage outside the image; NewCodeToOld needs only a span of the right size, not a
  // field.
  uint8_t scratch[OLD_CODE_FIELD_BYTES];
  std::span<uint8_t, OLD_CODE_FIELD_BYTES> buffer(scratch);
  Bytes literals = Bytes{LIT_NAMED, 27, LIT_STRING, 1, 'a', LIT_CTRL, 13, END};
  EXPECT_EQ(ToOld(literals, buffer, none), literals);

  // Parameter 1 stands for any pushed parameter: with none to compare it with, the reference
  // cannot be expressed.
  const Bytes reference{PUSH_PARAM, 1, PUSH_B_DEC, 1, ADD, OUT_BYTE, END};
  ProgramExit exit = testing::ExpectExit([&] { NewCodeToOld(reference, none, buffer); });
  EXPECT_EQ(exit.status, 205);
  EXPECT_EQ(exit.text, kNotConvertible);
}

TEST_F(OldCodeConverterTest, ASourceInThePoolSurvivesThePoolsGrowth) {
  // A sequence that fills the pool's first 128 bytes exactly, so that the
  // first byte of its copy moves the storage.
  Bytes code = Literals(61).Add({LIT_STRING, 3, 'a', 'b', 'c', END});
  // 61 literals, a string of 5 bytes and END are 122 + 5 + 1 = 128.
  ASSERT_EQ(code.size(), 128u);
  Pool pool;
  pool.Append(code.data(), static_cast<uint16_t>(code.size()));
  // With a larger capacity the copy would fit without moving the storage, and the test would prove
  // nothing.
  ASSERT_EQ(pool.Capacity(), 128);
  CodeEmitter emitter(pool);
  // The length comes first in a PoolRef, then the offset: 128 bytes from the start of the pool.
  const PoolRef source{static_cast<uint16_t>(code.size()), 0};
  PoolRef ref;
  // The cursor reads from the same pool that the emitter appends to, so it must go on reading
  // correctly after the storage has moved. The sequence holds no reference, so the parameter 0 is
  // not used.
  OldCodeToNew(CodeCursor::InPool(pool, source), 0, emitter, &ref);
  // The copy begins right behind the source and includes the END, so it has the same 128 bytes.
  EXPECT_EQ(ref.offset, 128);
  EXPECT_EQ(ref.length, 128);
  EXPECT_EQ(Bytes(pool.Data() + ref.offset, pool.Data() + ref.offset + ref.length), code);
}

}  // namespace
}  // namespace pincomp
