/*
 * Checks how values are read through references into a Pool and through rows of the old field map
 * into an OldImage. A PoolRef gives a length and an offset; PoolEntry turns it into bytes bounded
 * by the pool, and PoolText further requires a zero byte within the entry. A reference that fails
 * these checks ends the program, which the tests observe through ExpectExit. Old fields have fixed
 * places instead, so their views are compared by address as well as by content.
 */
#include "model/pool_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/pool.h"
#include "test_support.h"

namespace pincomp {
namespace {

using testing::ExpectExit;

const char kDamaged[] = "*** Invalid DOT file (case 2)\n";

std::string Text(std::span<const uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class PoolViewTest : public ::testing::Test {
 protected:
  // A pool of 9 bytes: the text "AB", a code sequence of 3 bytes, and the
  // bytes "XYZ" without a zero after them.
  void SetUp() override {
    // The literal is split after \x80 because a hex escape takes in the hex digits that follow,
    // and 'A' is one. The count of 9 leaves out the literal's own closing zero.
    pool_.Append(
        "AB\0\x80"
        "A\0XYZ",
        9);
  }

  Pool pool_;
};

TEST_F(PoolViewTest, EntriesInsideThePoolAndEmptyFields) {
  struct {
    PoolRef ref;
    std::string bytes;
  } cases[] = {
      {{0, 0}, ""},
      {{0, 60000}, ""},  // no value, wherever its offset points
      {{3, 0}, std::string("AB\0", 3)},
      {{3, 3},
       std::string("\x80"
                   "A\0",
                   3)},
      {{9, 0},
       std::string("AB\0\x80"
                   "A\0XYZ",
                   9)},
      {{1, 8}, "Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(PoolEntry(pool_, c.ref)), c.bytes) << c.ref.length << "@" << c.ref.offset;
  }
}

TEST_F(PoolViewTest, EntriesReachingOutsideThePoolAreDamage) {
  // The first three end one byte past the 9 bytes of the pool. In {1, 65535} and {65535, 1} the
  // sum is 65536, which is 0 in 16 bits, so a bounds check done in that width would let them pass.
  const PoolRef cases[] = {{10, 0}, {2, 8}, {1, 9}, {1, 65535}, {65535, 65535}, {65535, 1}};
  for (PoolRef ref : cases) {
    ProgramExit exit = ExpectExit([&] { PoolEntry(pool_, ref); });
    EXPECT_EQ(exit.status, 205) << ref.length << "@" << ref.offset;
    EXPECT_EQ(exit.text, kDamaged);
  }
  const Pool empty;
  ProgramExit exit = ExpectExit([&] { PoolText(empty, {1, 0}); });
  EXPECT_EQ(exit.text, kDamaged) << "an empty pool holds no entry";
}

// The length of a text counts its zero byte, so "AB" needs {3, 0}. With {2, 0} the zero lies just
// outside the entry and does not count, although the pool has it. An entry of length 0 is an empty
// text and needs no zero.
TEST_F(PoolViewTest, TextsEndAtTheirZeroByte) {
  EXPECT_EQ(PoolText(pool_, {3, 0}), "AB");
  EXPECT_EQ(PoolText(pool_, {1, 2}), "");
  EXPECT_EQ(PoolText(pool_, {6, 0}), "AB") << "the first zero byte ends the text";
  EXPECT_EQ(PoolText(pool_, {0, 0}), "");
  for (PoolRef ref : {PoolRef{2, 0}, PoolRef{3, 6}, PoolRef{1, 8}}) {
    ProgramExit exit = ExpectExit([&] { PoolText(pool_, ref); });
    EXPECT_EQ(exit.status, 205) << ref.length << "@" << ref.offset;
    EXPECT_EQ(exit.text, kDamaged);
  }
}

// A view reads the pool it is given and bounds the entry by that pool's
// bytes: the same reference is another entry, or damage, in another pool.
TEST_F(PoolViewTest, AViewReadsThePoolItIsGiven) {
  Pool other;
  other.Append("other pool\0", 11);
  EXPECT_EQ(PoolText(other, {11, 0}), "other pool");
  EXPECT_EQ(PoolText(pool_, {3, 0}), "AB");
  EXPECT_EQ(Text(PoolEntry(other, {3, 0})), "oth");
  // Eleven bytes fit in `other` but not in the 9 bytes of pool_.
  ProgramExit exit = ExpectExit([&] { PoolEntry(pool_, {11, 0}); });
  EXPECT_EQ(exit.text, kDamaged);
}

TEST(OldFieldViewTest, OldFieldsAndTheirTexts) {
  OldImage image;
  const OldFieldRow& comment = *OldFieldOf(DotField::COMMENT);
  const OldFieldRow& envName = *OldFieldOf(DotField::ENV_NAME);
  const OldFieldRow& vfPath = *OldFieldOf(DotField::VF_PATH);
  const OldFieldRow& init1 = *OldFieldOf(DotField::INIT1);
  const OldFieldRow& pins2 = *OldFieldOf(DotField::PINS_2);

  std::fill_n(image.header.begin() + 8, 256, 'c');  // COMMENT without a zero byte
  std::copy_n("LASER", 6, image.header.begin() + 264);
  // These bytes follow the zero after "LASER" and must not show up in the text.
  std::copy_n("junk", 4, image.header.begin() + 264 + 6);
  std::copy_n("vf/", 4, image.vfPath.begin());
  image.header[892] = 0x80;
  image.header[880] = 7;

  EXPECT_EQ(OldText(image, comment), std::string(256, 'c')) << "a full field is the whole text";
  EXPECT_EQ(OldText(image, envName), "LASER");
  EXPECT_EQ(OldText(image, vfPath), "vf/");
  std::span<const uint8_t> code = OldFieldBytes(image, init1);
  // Comparing addresses shows that the view points into the image and is not a copy.
  EXPECT_EQ(code.data(), image.header.data() + 892);
  EXPECT_EQ(code.size(), 128u);
  std::span<const uint8_t> number = OldFieldBytes(image, pins2);
  EXPECT_EQ(number.data(), image.header.data() + 880);
  // The size is two although the row of a number stores 0 as its old size.
  EXPECT_EQ(number.size(), 2u);
  EXPECT_EQ(OldFieldBytes(image, vfPath).data(), image.vfPath.data());
  EXPECT_EQ(OldFieldBytes(image, vfPath).size(), 256u);

  // The bytes to fill are the same bytes, of the image they are taken from.
  for (const OldFieldRow* row = OldFieldMap; row->declaration != nullptr; ++row) {
    const std::span<uint8_t> fill = OldFieldToFill(image, *row);
    const std::span<const uint8_t> bytes = OldFieldBytes(image, *row);
    EXPECT_EQ(fill.data(), bytes.data()) << row->declaration;
    EXPECT_EQ(fill.size(), bytes.size()) << row->declaration;
  }
  OldImage other;
  // One byte makes a whole text here because the rest of a new OldImage is zero.
  OldFieldToFill(other, envName)[0] = 'X';
  OldFieldToFill(other, vfPath)[0] = 'Y';
  EXPECT_EQ(OldText(other, envName), "X");
  EXPECT_EQ(OldText(other, vfPath), "Y");
  EXPECT_EQ(OldText(image, envName), "LASER");
  EXPECT_EQ(OldText(image, vfPath), "vf/");
}

}  // namespace
}  // namespace pincomp
