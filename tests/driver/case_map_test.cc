#include "driver/case_map.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace pincomp {
namespace {

std::string Mapped(void (*mapper)(char*), std::string text) {
  mapper(text.data());
  return text;
}

TEST(CaseMapTest, AsciiMappersTouchOnlyAsciiLetters) {
  EXPECT_EQ(Mapped(StrUpper, "esc_1 \xe9\x80z"), "ESC_1 \xe9\x80Z");
  EXPECT_EQ(Mapped(StrLower, "POS_X \xc9@Z["), "pos_x \xc9@z[");
  EXPECT_EQ(Mapped(StrUpper, ""), "");
}

// Restores the C locale after a test that changes it.
class NationalCaseMapTest : public ::testing::Test {
 protected:
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(NationalCaseMapTest, CLocaleKeepsHighBytes) {
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(Mapped(StrUpperNational, "printer\xe9\xff"), "PRINTER\xe9\xff");
}

TEST_F(NationalCaseMapTest, Utf8LocaleMapsWholeCharactersOfTheSameLength) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"caf\xc3\xa9", "CAF\xc3\x89"},  // e acute becomes E acute
      {"\xc4\xb1x", "\xc4\xb1X"},      // dotless i would shrink to I: stays
      {"a\xff\xc3"
       "b",
       "A\xff\xc3"
       "B"},                             // ill-formed bytes stay
      {"\xc3", "\xc3"},                  // a character cut short stays
      {"\xc3\xa9\xc3", "\xc3\x89\xc3"},  // and after a whole one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mapped(StrUpperNational, c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace pincomp
