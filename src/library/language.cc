// The language's tables as the library hands them to editors and other
// tools: its words and what the declaration table says of each declaration.

#include <string>

#include "code/vocabulary.h"
#include "driver/case_map.h"
#include "model/decl_table.h"
#include "model/declaration_meanings.h"
#include "paramfile/param_compiler.h"
#include "pincomp/pincomp.h"

namespace pincomp {
namespace {

// The letters of `Requirement`, in its order.
constexpr char REQUIREMENT_LETTERS[] = {'R', 'O', 'F'};

// Copies rows until the one with a null name, so a table must end with such a row; the row's own
// value goes along with its word.
void AddTable(std::vector<LanguageWord>& words, WordKind kind, NameTable table) {
  for (const NameTableRow* row = table; row->name != nullptr; ++row) {
    words.push_back({kind, row->name, row->value});
  }
}

}  // namespace

// The words come grouped by kind in a fixed order; declarations and units carry the value 0.
std::vector<LanguageWord> LanguageWords() {
  std::vector<LanguageWord> words;
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    // An empty name marks a further value of the declaration above it, which is no word of its
    // own.
    if (row->name[0] != '\0') words.push_back({WordKind::DECLARATION, row->name, 0});
  }
  AddTable(words, WordKind::CONTROL_CHARACTER, ControlCharNames);
  AddTable(words, WordKind::OPERAND, OperandNames);
  AddTable(words, WordKind::OUTPUT_WORD, OutputKeywords);
  for (const char* unit : DIMENSION_UNITS) words.push_back({WordKind::UNIT, unit, 0});
  AddTable(words, WordKind::TYPE_VALUE, KeywordLists[KEYWORDS_TYPE]);
  return words;
}

// Returns false, leaving `*facts` untouched, for an empty or unknown name. The lookup uses an
// upper-case copy, so the caller's text stays as it is.
bool LookUpDeclaration(std::string_view name, DeclarationFacts* facts) {
  std::string upper(name);
  StrUpper(upper.data());
  const DeclEntry* row = upper.empty() ? nullptr : FindDeclaration(upper.c_str());
  if (row == nullptr) return false;
  *facts = {};
  facts->name = row->name;
  const char* meaning = MeaningOf(row);
  facts->meaning = meaning != nullptr ? meaning : "";
  for (const Requirement requirement : row->requirement) {
    facts->requirements += REQUIREMENT_LETTERS[static_cast<size_t>(requirement)];
  }
  // The row found is the named one, so it is taken before the test; rows with empty names after it
  // add their values, and a null name ends the table.
  do {
    const DeclKindInfo& kind = KindOf(row->kind);
    facts->values.push_back({kind.words, FieldOffset(row->target), kind.fieldBytes});
    ++row;
  } while (row->name != nullptr && row->name[0] == '\0');
  return true;
}

}  // namespace pincomp
