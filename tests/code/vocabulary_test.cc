#include "code/vocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/name_table.h"

namespace pincomp {
namespace {

// Every name of `table`, and the words near each: cut, lengthened, each
// character changed, a character with the high bit set (whose low seven
// bits are the name's), the name in lower case.
std::vector<std::string> NamesAndNearMisses(NameTable table) {
  std::vector<std::string> words;
  for (const NameTableRow* row = table; row->name != nullptr; ++row) {
    const std::string name = row->name;
    words.push_back(name);
    words.push_back(name + "1");
    words.push_back(name + name);
    words.push_back(name.substr(1));
    words.push_back(name.substr(0, name.size() - 1));
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    words.push_back(lower);
    for (size_t i = 0; i < name.size(); ++i) {
      for (int change : {1, -1, 0x80}) {
        std::string near = name;
        near[i] = static_cast<char>(change == 0x80 ? near[i] ^ 0x80 : near[i] + change);
        words.push_back(near);
      }
    }
  }
  return words;
}

TEST(VocabularyTest, TheHashesFindWhatTheTablesHold) {
  // A word of a code sequence: a control character if it is one, else an
  // output keyword.
  for (NameTable table : {ControlCharNames, OutputKeywords}) {
    for (const std::string& word : NamesAndNearMisses(table)) {
      int16_t looked = -1;
      bool expected = LookupName(word.c_str(), ControlCharNames, &looked);
      if (!expected && LookupName(word.c_str(), OutputKeywords, &looked)) {
        expected = true;
        looked = static_cast<int16_t>(looked + KEYWORD_VALUE_OFFSET);
      }
      int16_t hashed = -1;
      EXPECT_EQ(CodeWordHash.Find(word.data(), word.size(), &hashed), expected) << word;
      EXPECT_EQ(hashed, expected ? looked : -1) << word;
    }
  }
  for (const std::string& word : NamesAndNearMisses(OperandNames)) {
    int16_t looked = -1;
    const bool expected = LookupName(word.c_str(), OperandNames, &looked);
    int16_t hashed = -1;
    EXPECT_EQ(OperandNameHash.Find(word.data(), word.size(), &hashed), expected) << word;
    EXPECT_EQ(hashed, expected ? looked : -1) << word;
  }
}

TEST(VocabularyTest, EachCharacterIsThePrefixOperatorThatTheTableGivesIt) {
  for (int c = 0; c < 256; ++c) {
    const OperatorRow* first = nullptr;
    for (const OperatorRow* row = Operators; row->text != nullptr && first == nullptr; ++row) {
      if (row->use == OperatorUse::PREFIX && static_cast<unsigned char>(row->text[0]) == c) {
        first = row;
      }
    }
    EXPECT_EQ(PrefixOperatorOf[c], first) << c;
  }
}

TEST(VocabularyTest, AOneCharacterGroupOperatorIsWhatTheMatchFinds) {
  for (int c = 1; c < 256; ++c) {
    for (const char* after : {"", " ", "<", ">", "=", "1"}) {
      const std::string text = std::string(1, static_cast<char>(c)) + after;
      size_t length = 0;
      const OperatorRow* matched = MatchGroupOperator(text.c_str(), &length);
      if (const OperatorRow* row = ShortGroupOperatorOf[c]) {
        EXPECT_EQ(row, matched) << text;
        EXPECT_EQ(length, 1u) << text;
      }
    }
  }
  // The one-character operators that begin no longer one are all there.
  for (const char* text : {"+", "-", "*", "/", "%", "&", "|", "^", "="}) {
    EXPECT_NE(ShortGroupOperatorOf[static_cast<unsigned char>(text[0])], nullptr) << text;
  }
  EXPECT_EQ(ShortGroupOperatorOf['<'], nullptr);
  EXPECT_EQ(ShortGroupOperatorOf['>'], nullptr);
}

// The names that bytes are written with are the names that the lookup of
// the control-character table gives, byte for byte.
TEST(VocabularyTest, EachByteIsWrittenWithItsFirstControlName) {
  for (int byte = 0; byte < 256; ++byte) {
    const char* name = NameOf(static_cast<int16_t>(byte), ControlCharNames);
    if (name == nullptr) {
      EXPECT_EQ(ControlNameOfByte[byte], nullptr) << byte;
    } else {
      EXPECT_STREQ(ControlNameOfByte[byte], name) << byte;
    }
  }
  EXPECT_STREQ(ControlNameOfByte[9], "TAB");
}

}  // namespace
}  // namespace pincomp
