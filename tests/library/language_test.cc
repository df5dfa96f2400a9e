// The language's tables as the library hands them out, against what the
// compiler and the inspector do with the same words: each declaration's
// fields, kinds and requirements, and the bytes that each word of a code
// sequence compiles to.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "pincomp/inspect.h"
#include "pincomp/pincomp.h"

namespace pincomp {
namespace {

std::string Example(const std::string& name) {
  return e2e::ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name);
}

std::string Hex(long value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02lX", value);
  return text;
}

// `text` with the declaration `name` given `value` instead.
std::string With(std::string text, const std::string& name, const std::string& value) {
  const size_t at = text.find("\n" + name + "=");
  EXPECT_NE(at, std::string::npos) << name;
  text.replace(at + 1, text.find('\n', at + 1) - at - 1, name + "=" + value);
  return text;
}

Inspection Inspected(const std::string& text) {
  ParamFile file;
  const Diagnostic compiled = Compile(text, file);
  EXPECT_TRUE(compiled.ok()) << compiled.message;
  std::string bytes;
  EXPECT_TRUE(WriteParamFile(file, &bytes).ok());
  return Inspect(bytes);
}

// The bytes of the entry that the field `name` refers to.
std::string EntryBytes(const Inspection& inspection, const std::string& name) {
  for (const InspectEntry& entry : inspection.entries) {
    for (const std::string& field : entry.fields) {
      if (field == name) return entry.bytes;
    }
  }
  ADD_FAILURE() << "no entry of " << name;
  return {};
}

std::map<WordKind, std::vector<LanguageWord>> WordsByKind() {
  std::map<WordKind, std::vector<LanguageWord>> words;
  WordKind last = WordKind::DECLARATION;
  for (const LanguageWord& word : LanguageWords()) {
    EXPECT_GE(static_cast<int>(word.kind), static_cast<int>(last)) << word.name;  // kind by kind
    last = word.kind;
    words[word.kind].push_back(word);
  }
  return words;
}

// Each declaration's values lie in the fields that the inspector names for
// them, of the width and kind that the facts say; the TYPEs that forbid it
// are those for which the inspector marks it unread, and those that require
// it are those whose file the compiler misses it in.
TEST(LanguageTest, DeclarationFactsAreWhatTheCompilerAndTheInspectorDo) {
  auto words = WordsByKind();
  ASSERT_EQ(words[WordKind::TYPE_VALUE].size(), 3u);
  const char* examples[] = {"dot9.txt", "bitmap.txt", "page.txt"};
  for (size_t type = 0; type < 3; ++type) {
    const LanguageWord& typeWord = words[WordKind::TYPE_VALUE][type];
    EXPECT_EQ(typeWord.value, static_cast<long>(type));
    SCOPED_TRACE(typeWord.name);
    const Inspection inspection = Inspected(Example(examples[type]));
    std::map<std::string, const InspectField*> fields;
    for (const InspectField& field : inspection.fields) fields[field.name] = &field;
    ASSERT_EQ(fields.at("TYPE")->value, typeWord.name);
    ASSERT_EQ(fields.at("TYPE")->bytes, Hex(typeWord.value) + " 00");
    // The declarations that a file of nothing but its TYPE misses.
    ParamFile file;
    const Diagnostic missing = Compile("TYPE=" + typeWord.name + "\n", file);
    std::set<std::string> required;
    for (const std::string& note : missing.notes) {
      ASSERT_EQ(note.rfind("Missing declaration: ", 0), 0u) << note;
      required.insert(note.substr(21));
    }
    size_t declarations = 0;
    for (const LanguageWord& word : words[WordKind::DECLARATION]) {
      SCOPED_TRACE(word.name);
      DeclarationFacts facts;
      std::string lower = word.name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      ASSERT_TRUE(LookUpDeclaration(lower, &facts));
      EXPECT_EQ(facts.name, word.name);
      EXPECT_FALSE(facts.meaning.empty());
      ASSERT_EQ(facts.requirements.size(), 3u);
      // (TYPE is given.)
      if (word.name != "TYPE") {
        EXPECT_EQ(facts.requirements[type] == 'R', required.count(word.name) == 1);
      }
      ASSERT_FALSE(facts.values.empty());
      for (size_t i = 0; i < facts.values.size(); ++i) {
        const DeclarationFacts::Value& value = facts.values[i];
        const std::string name =
            facts.values.size() == 1 ? word.name : word.name + "[" + std::to_string(i + 1) + "]";
        ASSERT_EQ(fields.count(name), 1u) << name;
        const InspectField& field = *fields.at(name);
        EXPECT_EQ(value.offset, field.offset) << name;
        EXPECT_EQ(value.width, field.width) << name;
        const bool pooled = value.kind == "text" || value.kind == "dimension" ||
                            value.kind == "code sequence" || value.kind == "expression";
        EXPECT_EQ(pooled, field.refers) << name << " " << value.kind;
        EXPECT_EQ(facts.requirements[type] != 'F', field.read) << name;
        ++declarations;
      }
    }
    EXPECT_EQ(
        declarations + 5, inspection.fields.size() -
                              [&] {
                                size_t unused = 0;
                                for (const InspectField& field : inspection.fields)
                                  unused += field.name == "(unused)";
                                return unused;
                              }())
        << "every field but the layout's own is a declaration's";
  }
  DeclarationFacts facts;
  EXPECT_FALSE(LookUpDeclaration("", &facts));
  EXPECT_FALSE(LookUpDeclaration("NO_SUCH", &facts));
  EXPECT_FALSE(LookUpDeclaration("ESC", &facts));
}

// Every control character, operand and output word compiles to the byte
// that its word's value says, and every unit ends a dimension.
TEST(LanguageTest, WordsCompileToTheirValues) {
  auto words = WordsByKind();
  const std::string dot9 = Example("dot9.txt");
  std::string items;
  std::string expected;
  for (const LanguageWord& word : words[WordKind::CONTROL_CHARACTER]) {
    items += (items.empty() ? "" : " ") + word.name;
    expected += "81 " + Hex(word.value) + " ";
  }
  EXPECT_EQ(EntryBytes(Inspected(With(dot9, "INIT1", items)), "INIT1"), expected + "00");
  ASSERT_FALSE(words[WordKind::OPERAND].empty());
  ASSERT_FALSE(words[WordKind::OUTPUT_WORD].empty());
  const LanguageWord& output = words[WordKind::OUTPUT_WORD][0];
  for (const LanguageWord& operand : words[WordKind::OPERAND]) {
    SCOPED_TRACE(operand.name);
    EXPECT_EQ(EntryBytes(Inspected(With(dot9, "INIT1", output.name + " (" + operand.name + ")")),
                         "INIT1"),
              "40 " + Hex(operand.value) + " " + Hex(output.value) + " 00");
  }
  const LanguageWord& operand = words[WordKind::OPERAND][0];
  for (const LanguageWord& word : words[WordKind::OUTPUT_WORD]) {
    SCOPED_TRACE(word.name);
    EXPECT_EQ(
        EntryBytes(Inspected(With(dot9, "INIT1", word.name + " (" + operand.name + ")")), "INIT1"),
        "40 " + Hex(operand.value) + " " + Hex(word.value) + " 00");
  }
  ASSERT_FALSE(words[WordKind::UNIT].empty());
  for (const LanguageWord& unit : words[WordKind::UNIT]) {
    SCOPED_TRACE(unit.name);
    const Inspection inspection = Inspected(With(dot9, "PAGE_WIDTH", "2" + unit.name));
    for (const InspectField& field : inspection.fields) {
      if (field.name == "PAGE_WIDTH") {
        EXPECT_EQ(field.value, "2" + unit.name);
      }
    }
  }
  ParamFile file;
  EXPECT_FALSE(Compile(With(dot9, "PAGE_WIDTH", "2parsec"), file).ok());
}

}  // namespace
}  // namespace pincomp
