#include "model/declaration_meanings.h"

#include <gtest/gtest.h>

#include <string>

#include "model/decl_table.h"

namespace pincomp {
namespace {

// The meanings are joined to the declaration table by place: the k-th
// meaning belongs to the k-th named row, and there is one for each.
TEST(DeclarationMeaningsTest, EveryNamedRowHasTheMeaningInItsPlace) {
  const DeclarationMeaning* meaning = DeclarationMeanings;
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    if (row->name[0] == '\0') {
      EXPECT_EQ(MeaningOf(row), nullptr) << "a continuation row of " << row[-1].name;
      continue;
    }
    ASSERT_NE(meaning->name, nullptr) << "no meaning for " << row->name;
    EXPECT_STREQ(meaning->name, row->name);
    EXPECT_EQ(MeaningOf(row), meaning->text) << row->name;
    ++meaning;
  }
  EXPECT_EQ(meaning->name, nullptr) << "a meaning beyond the table: " << meaning->name;
}

TEST(DeclarationMeaningsTest, TheShortMeaningIsTheFirstSentenceWithoutCodeMarks) {
  const std::string comment = ShortMeaningOf(FindDeclaration("COMMENT"));
  EXPECT_EQ(comment,
            "A free text that describes the file, for its readers; command d writes it back");
  EXPECT_EQ(ShortMeaningOf(FindDeclaration("RESOLUTION") + 1), "");
}

}  // namespace
}  // namespace pincomp
