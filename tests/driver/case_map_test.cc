#include "driver/case_map.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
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

std::string Mapped(const char* locale, std::string text) {
  NationalCaseMap(locale).Upper(text.data());
  return text;
}

TEST(NationalCaseMapTest, CLocaleKeepsHighBytes) {
  EXPECT_EQ(Mapped("C", "printer\xe9\xff"), "PRINTER\xe9\xff");
  EXPECT_EQ(Mapped("xx_XX.NONE", "printer\xe9\xff"), "PRINTER\xe9\xff");  // no such locale
}

TEST(NationalCaseMapTest, Utf8LocaleMapsWholeCharactersOfTheSameLength) {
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
    EXPECT_EQ(Mapped("C.UTF-8", c.text), c.expected) << c.text;
  }
}

// A map is its locale's alone: the process's locale neither leads it nor
// is changed by it.
TEST(NationalCaseMapTest, TheProcessLocaleIsNeitherReadNorChanged) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  EXPECT_EQ(Mapped("C", "caf\xc3\xa9"), "CAF\xc3\xa9");
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(Mapped("C.UTF-8", "caf\xc3\xa9"), "CAF\xc3\x89");
  EXPECT_EQ(MB_CUR_MAX, 1u);
}

}  // namespace
}  // namespace pincomp
