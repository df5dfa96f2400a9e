#include "model/name_table.h"

#include <gtest/gtest.h>

#include <iterator>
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
  // a large one of 200 rows in which 50 names come twice.
  const std::vector<std::string> large_names = [] {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("N" + std::to_string(i % 150));
    return names;
  }();
  std::vector<NameTableRow> small = {{"TAB", 9}, {"HT", 9}, {"TA", 1},   {"TAB", 2},
                                     {"", 3},    {"T", 4},  {nullptr, 0}};
  const std::vector<NameTableRow> large = [&] {
    std::vector<NameTableRow> rows;
    for (size_t i = 0; i < large_names.size(); ++i) {
      rows.push_back({large_names[i].c_str(), static_cast<int16_t>(i)});
    }
    rows.push_back({nullptr, 0});
    return rows;
  }();
  const std::vector<NameTableRow>* const tables[] = {&small, &large};
  for (const std::vector<NameTableRow>* table : tables) {
    for (const char* text :
         {"TAB", "HT", "TA", "T", "", "TABS", "tab", "N7", "N149", "N150", "N1"}) {
      EXPECT_EQ(Looked(*table, text), Scanned(*table, text)) << text;
    }
  }
  for (const std::vector<NameTableRow>* table : tables) {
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

  // A lookup reads the rows as they are now: a table changed in place, at
  // the same address, answers by its new rows.
  small[0] = {"TABS", 8};
  EXPECT_EQ(Looked(small, "TAB"), 2);
  EXPECT_EQ(Looked(small, "TABS"), 8);
  EXPECT_STREQ(NameOf(9, small.data()), "HT");
}

// A vocabulary for the hash: a name twice (the first row counts), names
// that share their start or their key's characters, names of the longest
// length a key tells apart, and the empty name.
constexpr NameTableRow HASHED_ROWS[] = {
    {"TAB", 9},        {"HT", 9},  {"TA", 1},  {"TAB", 2},        {"", 3},
    {"T", 4},          {"AXB", 5}, {"AYB", 6}, {"LINE_FEED", 7},  {"LINE_FEEE", 8},
    {"FORM_FEED", 10}, {"AB", 11}, {"BA", 12}, {"ABCDEFGHI", 13}, {nullptr, 0},
};
constexpr NameHash<std::size(HASHED_ROWS)> HASHED(HASHED_ROWS);

// The lookups are plain scans of the rows, which the build can run too.
constexpr int LookedWhenBuilt(const char* text) {
  int16_t value = -1;
  return LookupName(text, HASHED_ROWS, &value) ? value : -1;
}
static_assert(LookedWhenBuilt("TAB") == 9 && LookedWhenBuilt("LINE_FEEE") == 8 &&
              LookedWhenBuilt("") == 3 && LookedWhenBuilt("TABS") == -1);
static_assert(SameName(NameOf(9, HASHED_ROWS), "TAB") && NameOf(99, HASHED_ROWS) == nullptr);

TEST(NameTableTest, AHashFindsWhatTheLookupFindsForNamesAndNearMisses) {
  std::vector<std::string> texts;
  for (const NameTableRow* row = HASHED_ROWS; row->name != nullptr; ++row) {
    const std::string name = row->name;
    texts.push_back(name);
    texts.push_back(name + "A");
    if (!name.empty()) {
      texts.push_back(name.substr(1));
      texts.push_back(name.substr(0, name.size() - 1));
      for (size_t i = 0; i < name.size(); ++i) {
        for (int change : {-1, 1, 0x80, 0x20}) {
          std::string near = name;
          near[i] = static_cast<char>(near[i] ^ change);
          if (change == -1) near[i] = static_cast<char>(name[i] - 1);
          texts.push_back(near);
        }
      }
    }
  }
  // Longer than a key tells apart, and bytes whose low seven bits are a
  // name's.
  texts.push_back("ABCDEFGHIJ");
  texts.push_back("LINE_FEEDX");
  texts.push_back("\xC1\xC2");
  texts.push_back(std::string("\0T", 2));
  for (const std::string& text : texts) {
    int16_t hashed = -1;
    const bool found = HASHED.Find(text.data(), text.size(), &hashed);
    int16_t looked = -1;
    const bool expected =
        text.find('\0') == std::string::npos && LookupName(text.c_str(), HASHED_ROWS, &looked);
    EXPECT_EQ(found, expected) << text;
    EXPECT_EQ(hashed, expected ? looked : -1) << text;

    // A key made a character at a time finds the same.
    WordKey key;
    for (char c : text) key.Add(c);
    int16_t keyed = -1;
    EXPECT_EQ(HASHED.Find(key, &keyed), expected) << text;
    EXPECT_EQ(keyed, hashed) << text;
  }
  int16_t value = 0;
  EXPECT_TRUE(HASHED.Find("TAB", 3, &value));
  EXPECT_EQ(value, 9);
  EXPECT_TRUE(HASHED.Find("", 0, &value));
  EXPECT_EQ(value, 3);
}

}  // namespace
}  // namespace pincomp
