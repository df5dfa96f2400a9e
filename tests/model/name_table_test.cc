#include "model/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pincomp {
namespace {

// The value that a scan from the first row finds, or -1.
int Scanned(const std::vector<NameTableRow>& table, const std::string& text) {
  for (const NameTableRow& row : table) {
    if (row.name != nullptr && text == row.name) return row.value;
  }
  return -1;
}

int Looked(const std::vector<NameTableRow>& table, const std::string& text) {
  int16_t value = -1;
  return LookupName(text.c_str(), table.data(), &value) ? value : -1;
}

TEST(NameTableTest, LookupsFindTheFirstRowOfANameOrValueInSmallAndLargeTables) {
  // A small table with a name twice and names that share their start, and
  // one with more rows than a hash index takes.
  static const std::vector<std::string> large_names = [] {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("N" + std::to_string(i % 150));
    return names;
  }();
  // Tables live for the whole run, as the program's vocabularies do.
  static const std::vector<NameTableRow> small = {{"TAB", 9}, {"HT", 9}, {"TA", 1},   {"TAB", 2},
                                                  {"", 3},    {"T", 4},  {nullptr, 0}};
  static const std::vector<NameTableRow> large = [] {
    std::vector<NameTableRow> rows;
    for (size_t i = 0; i < large_names.size(); ++i) {
      rows.push_back({large_names[i].c_str(), static_cast<int16_t>(i)});
    }
    rows.push_back({nullptr, 0});
    return rows;
  }();
  for (const std::vector<NameTableRow>* table : {&small, &large}) {
    for (const char* text :
         {"TAB", "HT", "TA", "T", "", "TABS", "tab", "N7", "N149", "N150", "N1"}) {
      EXPECT_EQ(Looked(*table, text), Scanned(*table, text)) << text;
    }
  }
  for (const std::vector<NameTableRow>* table : {&small, &large}) {
    for (int value : {-1, 0, 1, 2, 3, 7, 9, 149, 150, 199, 255, 256, 300}) {
      const char* scanned = nullptr;
      for (const NameTableRow& row : *table) {
        if (row.name != nullptr && row.value == value && scanned == nullptr) scanned = row.name;
      }
      EXPECT_EQ(NameOf(value, table->data()), scanned) << value;
    }
  }
  EXPECT_EQ(Looked(small, "TAB"), 9);
  EXPECT_STREQ(NameOf(9, small.data()), "TAB");
  EXPECT_EQ(Looked(large, "N7"), 7);
}

}  // namespace
}  // namespace pincomp
