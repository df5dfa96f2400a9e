#include "model/pool_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/pool.h"
#include "test_support.h"

namespace pincomp {
namespace {

using testing::ExpectExit;

const char kDamaged[] = "*** Invalid DOT file (case 2)\n";

class PoolViewTest : public ::testing::Test {
 protected:
  // A pool of 9 bytes: the text "AB", a code sequence of 3 bytes, and the
  // bytes "XYZ" without a zero after them.
  void SetUp() override {
    PoolReset();
    PoolAppend(
        "AB\0\x80"
        "A\0XYZ",
        9);
  }
  void TearDown() override { PoolReset(); }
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
    std::span<const uint8_t> entry = PoolEntry(c.ref);
    EXPECT_EQ(std::string(entry.begin(), entry.end()), c.bytes)
        << c.ref.length << "@" << c.ref.offset;
  }
}

TEST_F(PoolViewTest, EntriesReachingOutsideThePoolAreDamage) {
  const PoolRef cases[] = {{10, 0}, {2, 8}, {1, 9}, {1, 65535}, {65535, 65535}, {65535, 1}};
  for (PoolRef ref : cases) {
    ProgramExit exit = ExpectExit([&] { PoolEntry(ref); });
    EXPECT_EQ(exit.status, 205) << ref.length << "@" << ref.offset;
    EXPECT_EQ(exit.text, kDamaged);
  }
  PoolReset();
  ProgramExit exit = ExpectExit([] { PoolText({1, 0}); });
  EXPECT_EQ(exit.text, kDamaged) << "an empty pool holds no entry";
}

TEST_F(PoolViewTest, TextsEndAtTheirZeroByte) {
  EXPECT_EQ(PoolText({3, 0}), "AB");
  EXPECT_EQ(PoolText({1, 2}), "");
  EXPECT_EQ(PoolText({6, 0}), "AB") << "the first zero byte ends the text";
  EXPECT_EQ(PoolText({0, 0}), "");
  for (PoolRef ref : {PoolRef{2, 0}, PoolRef{3, 6}, PoolRef{1, 8}}) {
    ProgramExit exit = ExpectExit([&] { PoolText(ref); });
    EXPECT_EQ(exit.status, 205) << ref.length << "@" << ref.offset;
    EXPECT_EQ(exit.text, kDamaged);
  }
}

TEST(OldFieldViewTest, OldFieldsAndTheirTexts) {
  std::memset(OldDotHeader, 0, sizeof OldDotHeader);
  std::memset(VfPathBlock, 0, sizeof VfPathBlock);
  const OldFieldRow& comment = *OldFieldOf(DotField::COMMENT);
  const OldFieldRow& envName = *OldFieldOf(DotField::ENV_NAME);
  const OldFieldRow& vfPath = *OldFieldOf(DotField::VF_PATH);
  const OldFieldRow& init1 = *OldFieldOf(DotField::INIT1);
  const OldFieldRow& pins2 = *OldFieldOf(DotField::PINS_2);

  std::memset(OldDotHeader + 8, 'c', 256);  // COMMENT without a zero byte
  std::memcpy(OldDotHeader + 264, "LASER", 6);
  std::memcpy(OldDotHeader + 264 + 6, "junk", 4);
  std::memcpy(VfPathBlock, "vf/", 4);
  OldDotHeader[892] = 0x80;
  OldDotHeader[880] = 7;

  EXPECT_EQ(OldText(comment), std::string(256, 'c')) << "a full field is the whole text";
  EXPECT_EQ(OldText(envName), "LASER");
  EXPECT_EQ(OldText(vfPath), "vf/");
  std::span<const uint8_t> code = OldField(init1);
  EXPECT_EQ(code.data(), OldDotHeader + 892);
  EXPECT_EQ(code.size(), 128u);
  std::span<const uint8_t> number = OldField(pins2);
  EXPECT_EQ(number.data(), OldDotHeader + 880);
  EXPECT_EQ(number.size(), 2u);
  EXPECT_EQ(OldField(vfPath).data(), VfPathBlock);
  EXPECT_EQ(OldField(vfPath).size(), 256u);
}

}  // namespace
}  // namespace pincomp
