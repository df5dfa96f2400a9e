/*
 * Turns the program's own tables into Markdown, one writer function for each marker listed in
 * Sections. A writer returns its whole text; those that cross-check tables also append to the
 * shared problems list and carry on, so one run reports several gaps and the tool then writes no
 * output. Most writers walk DeclTable through Declarations and RowsOf: a row with a nonempty name
 * starts a declaration, and the rows with empty names after it describe its further values. The
 * tables walked by pointer here end with a null name, text or marker, and a row's aux index can be
 * read only together with its kind.
 */
#include "reference_sections.h"

#include <cstdint>
#include <limits>
#include <sstream>

#include "code/expression_compiler.h"
#include "code/vocabulary.h"
#include "model/decl_table.h"
#include "model/declaration_meanings.h"
#include "model/name_table.h"
#include "model/old_layout.h"
#include "paramfile/param_compiler.h"

namespace pincomp::reference {
namespace {

// The printer TYPEs in the order of `DeclEntry::requirement`.
constexpr const char* TYPE_NAMES[PRINTER_TYPES] = {"DOT", "BITMAP", "DOT_HORZ"};

// A NUMBER value goes into a 16-bit field, which holds it signed or unsigned;
// the compiler refuses what lies outside, whatever the row's range says.
constexpr int64_t WORD_FIELD_MINIMUM = std::numeric_limits<int16_t>::min();
// The bounds come from two different types on purpose: together they admit -32768 to 65535, which
// neither 16-bit type holds alone. They are int64_t so that RangeOf can compare them with its own
// bounds without a conversion.
constexpr int64_t WORD_FIELD_MAXIMUM = std::numeric_limits<uint16_t>::max();

// Tells a declaration's first row from a continuation row, whose name is empty but not null. A
// null name marks the end of the table, so callers test for that first; this function would read
// through the null pointer.
bool IsNamed(const DeclEntry& row) {
  return row.name[0] != '\0';
}

// Speaks of one value inside a declaration that is present. Whether the whole declaration may be
// missing is a separate matter, held per printer type in the requirement array.
bool IsOptionalValue(const DeclEntry& row) {
  return (row.flags & OPTIONAL_VALUE) != 0;
}

// The rows of one declaration line: `head` and the continuation rows below.
std::vector<const DeclEntry*> RowsOf(const DeclEntry* head) {
  std::vector<const DeclEntry*> rows = {head};
  // Stops at the next named row or at the end of the table. The null test has to come before
  // IsNamed. A head followed by two rows with empty names gives three pointers; a head followed at
  // once by another named row gives just itself.
  for (const DeclEntry* row = head + 1; row->name != nullptr && !IsNamed(*row); ++row) {
    rows.push_back(row);
  }
  return rows;
}

// The heads come in table order as pointers into DeclTable, not copies. RowsOf depends on that,
// since it steps on from the pointer, and DeclarationDetails depends on the order when it pairs
// heads with meaning texts by index.
std::vector<const DeclEntry*> Declarations() {
  std::vector<const DeclEntry*> heads;
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    if (IsNamed(*row)) heads.push_back(row);
  }
  return heads;
}

// "a", "a or b", "a, b or c" (or with "and").
std::string Alternatives(const std::vector<std::string>& items, const char* last = " or ") {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    // With three items, i = 1 adds a comma and i = 2 adds the last word, giving "a, b or c". One
    // item gets no separator, and an empty list gives an empty text.
    if (i > 0) text += (i + 1 == items.size()) ? last : ", ";
    text += items[i];
  }
  return text;
}

// Does no escaping: a text that holds a backtick has to go through Message, and one with a bar in
// a table cell through CodeCell.
std::string Code(const std::string& text) {
  return "`" + text + "`";
}

// A message of the program as a code span; one that holds a backtick is
// fenced with two.
std::string Message(const std::string& text) {
  // The keyword message in LeftOut holds a backtick, which would close a single-backtick span
  // early. The blanks inside the double fence keep a backtick at either end of the text apart from
  // the fence.
  if (text.find('`') == std::string::npos) return Code(text);
  return "`` " + text + " ``";
}

std::vector<std::string> KeywordNames(NameTable table) {
  std::vector<std::string> names;
  for (const NameTableRow* row = table; row->name != nullptr; ++row) names.push_back(row->name);
  return names;
}

std::string KeywordValues(NameTable table) {
  std::vector<std::string> items;
  for (const NameTableRow* row = table; row->name != nullptr; ++row) {
    items.push_back(Code(row->name) + " (stored as " + std::to_string(row->value) + ")");
  }
  return Alternatives(items);
}

// The first element of the list is the count, not a choice, so the loop runs from 1 up to and
// including it. A list of 3, 10, 12, 15 gives "10, 12 or 15".
std::string ChoiceValues(const int16_t* list) {
  std::vector<std::string> items;
  for (int i = 1; i <= list[0]; ++i) items.push_back(std::to_string(list[i]));
  return Alternatives(items);
}

// The range that the compiler holds a NUMBER or LONG value to.
std::pair<int64_t, int64_t> RangeOf(const DeclEntry& row) {
  // Here aux is an index into NumberRanges, which holds for NUMBER and LONG rows only. For a
  // CHOICE row the same field indexes ChoiceLists, and for a KEYWORD row KeywordLists, so call
  // this for no other kinds.
  const NumberRange& range = NumberRanges[row.aux];
  int64_t minimum = range.minimum;
  int64_t maximum = range.maximum;
  if (row.kind == DeclKind::NUMBER) {
    // Narrows the row's range to what the field can hold: a NUMBER row with 0 to 100000 is
    // documented as 0 to 65535, while a LONG row with the same range stays unchanged.
    minimum = std::max(minimum, WORD_FIELD_MINIMUM);
    maximum = std::min(maximum, WORD_FIELD_MAXIMUM);
  }
  return {minimum, maximum};
}

// The words for each kind of value, in the order of DeclKind: the name in a
// declaration's entry, and one word for the summary table.
struct KindWords {
  const char* name;
  const char* shortName;
};

// clang-format off
constexpr KindWords KIND_WORDS[] = {
    {"text",                               "text"},        // STRING
    {"dimension",                          "dimension"},   // DIMEN
    {"code sequence",                      "code"},        // CODE
    {"number (16-bit field)",              "number"},      // NUMBER
    {"number from a list (16-bit field)",  "number"},      // CHOICE
    {"number (32-bit field)",              "number"},      // LONG
    {"keyword",                            "keyword"},     // KEYWORD
    {"expression",                         "expression"},  // EXPR
};
// clang-format on

const KindWords& WordsOf(const DeclEntry& row) {
  // The kind is used directly as an index with no bounds check. A kind added to DeclKind needs its
  // entry at the same position in KIND_WORDS, or rows get the wrong words or the read runs past
  // the array.
  return KIND_WORDS[static_cast<size_t>(row.kind)];
}

std::string KindName(const DeclEntry& row) {
  return WordsOf(row).name;
}

// One word for the summary table.
std::string ShortKind(const DeclEntry& row) {
  return WordsOf(row).shortName;
}

// The kind decides both the wording and the table that aux points into. The question mark at the
// end is reached only by a kind that has no case here.
std::string AllowedValues(const DeclEntry& row) {
  switch (row.kind) {
    case DeclKind::STRING:
      return "the rest of the line, blanks included";
    case DeclKind::DIMEN:
      return "a number directly followed by a unit, at most " +
             std::to_string(MAX_DIMENSION_LENGTH) + " characters";
    case DeclKind::CODE:
      return "items to the end of the line, continued by a `\\` item";
    case DeclKind::NUMBER:
    case DeclKind::LONG: {
      auto [minimum, maximum] = RangeOf(row);
      return std::to_string(minimum) + " to " + std::to_string(maximum);
    }
    case DeclKind::CHOICE:
      return ChoiceValues(ChoiceLists[row.aux]);
    case DeclKind::KEYWORD:
      return KeywordValues(KeywordLists[row.aux]);
    case DeclKind::EXPR:
      return "one operand, which ends the line";
  }
  return "?";
}

// The value stored for `value` of a NUMBER, CHOICE, LONG or KEYWORD row.
std::string StoredValue(const DeclEntry& row, int value) {
  // A keyword value is shown by its name, as a user would write it. When the list has no name for
  // the value, the number is shown instead.
  if (row.kind == DeclKind::KEYWORD) {
    const char* name = NameOf(value, KeywordLists[row.aux]);
    if (name != nullptr) return Code(name);
  }
  return std::to_string(value);
}

// Describes a value missing from a declaration line that is present; AbsentValue covers the case
// where the whole line is missing. CODE and EXPR give the same answer whether or not the row is
// flagged optional.
std::string LeftOut(const DeclEntry& row) {
  const bool optional = IsOptionalValue(row);
  switch (row.kind) {
    case DeclKind::STRING:
    case DeclKind::DIMEN:
      return optional ? std::string("may be empty")
                      : "must not be empty: " + Message("Argument required in line %ld");
    case DeclKind::CODE:
      return "may be empty (a sequence of `END` alone)";
    case DeclKind::NUMBER:
    case DeclKind::CHOICE:
    case DeclKind::LONG:
      // The reference states that the default skips the range check, because a stored default may
      // lie outside the range that AllowedValues prints for the same row.
      return optional ? "may be left out: stores " + StoredValue(row, row.defaultValue) +
                            ", without a range check"
                      : "required: " + Message("Number required in line %ld");
    case DeclKind::KEYWORD:
      return optional ? "may be left out: stores " + StoredValue(row, row.defaultValue)
                      : "required: " + Message("Invalid keyword `' in line %ld");
    case DeclKind::EXPR:
      return "required: " + Message("Missing operand in line %ld");
  }
  return "?";
}

// What the compiler stores for a row whose declaration is absent.
std::string AbsentValue(const DeclEntry& row) {
  switch (row.kind) {
    case DeclKind::STRING:
    case DeclKind::DIMEN:
      return "an empty text";
    case DeclKind::CODE:
      return "an empty sequence";
    case DeclKind::EXPR:
      return "an empty expression";
    case DeclKind::NUMBER:
    case DeclKind::CHOICE:
    case DeclKind::LONG:
    case DeclKind::KEYWORD:
      // The row's default applies here even when the value is required on the line, because that
      // flag matters only once the line exists.
      return StoredValue(row, row.defaultValue);
  }
  return "?";
}

// The words for each requirement, in the order of Requirement: the word in
// a declaration's entry, and the letter of the summary table.
struct RequirementWords {
  const char* name;
  const char* letter;
};

// clang-format off
constexpr RequirementWords REQUIREMENT_WORDS[] = {
    {"required",  "R"},  // REQUIRED
    {"optional",  "O"},  // OPTIONAL
    {"forbidden", "F"},  // FORBIDDEN
};
// clang-format on

std::string RequirementName(Requirement requirement) {
  // Indexed by the enum value like KIND_WORDS, so REQUIREMENT_WORDS has to follow the order of
  // Requirement.
  return REQUIREMENT_WORDS[static_cast<size_t>(requirement)].name;
}

std::string RequirementLetter(Requirement requirement) {
  return REQUIREMENT_WORDS[static_cast<size_t>(requirement)].letter;
}

// The form of a declaration line, such as `RESOLUTION=` *number* *number*.
// (Built by appending: g++ 12 at -O3 warns falsely on literal + string.)
std::string Form(const std::vector<const DeclEntry*>& rows) {
  std::string text = Code(std::string(rows.front()->name) + "=");
  for (const DeclEntry* row : rows) {
    std::string value;
    if (row->kind == DeclKind::KEYWORD) {
      for (const std::string& name : KeywordNames(KeywordLists[row->aux])) {
        // The empty value marks the first keyword, which opens the parenthesis; later ones are
        // joined by a bar with a backslash before it. Keywords A and B thus give both names in
        // parentheses with an escaped bar between them.
        value.append(value.empty() ? "(" : " \\| ").append(Code(name));
      }
      value.append(")");
    } else {
      value.append("*").append(ShortKind(*row)).append("*");
    }
    // Square brackets mark a value that can be left out. An optional STRING or DIMEN gets none,
    // because there the flag means that the text may be empty, as LeftOut words it.
    const bool bracketed =
        IsOptionalValue(*row) && row->kind != DeclKind::STRING && row->kind != DeclKind::DIMEN;
    text.append(" ");
    text.append(bracketed ? "[" : "").append(value).append(bracketed ? "]" : "");
  }
  return text;
}

// The driver value that the position references of a CODE row output, or
// null when the sequence has none.
const char* ImplicitParameterOf(const DeclEntry& row) {
  // The parameter is found through the old-layout row of the target field, not through the
  // declaration row itself. Zero stands for no parameter; any other number is turned into its
  // operand name.
  const int parameter = ImplicitParamOf(OldFieldOf(row.target));
  return parameter == 0 ? nullptr : NameOf(parameter, OperandNames);
}

std::string ImplicitParameterText(const DeclEntry& row) {
  const char* name = ImplicitParameterOf(row);
  if (name == nullptr) {
    return "none: a position reference here is " + Message("No parameter available here");
  }
  return Code(name) + " (`L`, `H`, `LH`, `HL` and `D1` to `D9` output it)";
}

// The old field of the first value of `rows` that the old format keeps, and
// how many of the values it keeps.
std::pair<const OldFieldRow*, int> OldFieldsOf(const std::vector<const DeclEntry*>& rows) {
  // The pointer stays null exactly when the count stays 0, so callers need to test only the
  // pointer. If the second and third of three values have old fields, the result is the second
  // value's field and 2.
  const OldFieldRow* first = nullptr;
  int kept = 0;
  for (const DeclEntry* row : rows) {
    const OldFieldRow* old = OldFieldOf(row->target);
    if (old == nullptr) continue;
    if (first == nullptr) first = old;
    ++kept;
  }
  return {first, kept};
}

// The longest value that the old field `field` holds.
std::string OldFieldLimit(const OldFieldRow& field) {
  // The limit is one less than the field size for texts and code alike: a field of 80 bytes is
  // documented as at most 79. Other kinds have no length to limit.
  switch (field.kind) {
    case DeclKind::STRING:
    case DeclKind::DIMEN:
      return std::to_string(field.oldSize - 1) + " characters";
    case DeclKind::CODE:
      return std::to_string(field.oldSize - 1) + " bytes of code, `END` included";
    default:
      return "as in the current format";
  }
}

// What the old format keeps of the declaration of `rows`.
std::string OldFormatText(const std::vector<const DeclEntry*>& rows) {
  auto [field, kept] = OldFieldsOf(rows);
  // The first kept field decides the wording for the whole declaration. The count matters only for
  // the other kinds, where it chooses between singular and plural.
  if (field == nullptr) return "not held (a conversion to the old format drops it)";
  switch (field->kind) {
    case DeclKind::STRING:
    case DeclKind::DIMEN:
      return "a field of " + std::to_string(field->oldSize) + " bytes, at most " +
             OldFieldLimit(*field) + "; a longer one is " +
             Message("An argumuent is too long for the old DOT format");
    case DeclKind::CODE:
      return "a field of " + std::to_string(field->oldSize) + " bytes, at most " +
             OldFieldLimit(*field) + "; a longer one is " +
             Message("Code sequence too long for converting to old format");
    default:
      return kept == 1 ? "held as it is" : "held as they are";
  }
}

std::string DeclarationSummary(std::vector<std::string>*) {
  std::ostringstream out;
  out << "| Declaration | Values |";
  for (const char* type : TYPE_NAMES) out << " " << type << " |";
  // The separator row is written out for five columns: two fixed ones and one for each of three
  // printer types. It has to change together with PRINTER_TYPES, because the header and the body
  // rows loop over the types.
  out << "\n|---|---|---|---|---|\n";
  for (const DeclEntry* head : Declarations()) {
    std::vector<std::string> kinds;
    for (const DeclEntry* row : RowsOf(head)) kinds.push_back(ShortKind(*row));
    std::string values;
    for (size_t i = 0; i < kinds.size(); ++i) values += (i > 0 ? ", " : "") + kinds[i];
    // The link leads to the anchor that DeclarationDetails writes from the same name, so the two
    // spellings must stay equal.
    out << "| [" << head->name << "](#" << head->name << ") | " << values << " |";
    for (int type = 0; type < PRINTER_TYPES; ++type) {
      out << " " << RequirementLetter(head->requirement[type]) << " |";
    }
    out << "\n";
  }
  return out.str();
}

// Works in two passes: the first writes an entry for each declaration, the second adds no text and
// only checks that the meaning table lines up with the declarations.
std::string DeclarationDetails(std::vector<std::string>* problems) {
  std::ostringstream out;
  bool first = true;
  for (const DeclEntry* head : Declarations()) {
    const std::vector<const DeclEntry*> rows = RowsOf(head);
    if (!first) out << "\n";
    first = false;
    out << "<a id=\"" << head->name << "\"></a>\n### " << head->name << "\n\n";
    out << Form(rows) << "\n\n";
    out << "| Value | Kind | Allowed | Left out |\n|---|---|---|---|\n";
    int number = 1;
    for (const DeclEntry* row : rows) {
      out << "| " << number++ << " | " << KindName(*row) << " | " << AllowedValues(*row) << " | "
          << LeftOut(*row) << " |\n";
    }
    out << "\n";
    out << "- TYPE:";
    for (int type = 0; type < PRINTER_TYPES; ++type) {
      out << (type > 0 ? "," : "") << " " << TYPE_NAMES[type] << " "
          << RequirementName(head->requirement[type]);
    }
    out << ".\n";
    bool sometimesAbsent = false;
    for (int type = 0; type < PRINTER_TYPES; ++type) {
      // A type that forbids the declaration counts here too, since the file still holds something
      // in its place. Only a declaration required by all types gets no "Absent" line.
      if (head->requirement[type] != Requirement::REQUIRED) sometimesAbsent = true;
    }
    if (sometimesAbsent) {
      std::vector<std::string> values;
      for (const DeclEntry* row : rows) values.push_back(AbsentValue(*row));
      out << "- Absent: the file holds " << Alternatives(values, " and ") << ".\n";
    }
    if (head->kind == DeclKind::CODE) {
      out << "- Implicit parameter: " << ImplicitParameterText(*head) << ".\n";
    }
    out << "- Old format: " << OldFormatText(rows) << ".\n";
    const char* meaning = MeaningOf(head);
    if (meaning == nullptr) {
      // The entry is already written up to this point, and the loop goes on so that further
      // missing texts are reported in the same run.
      problems->push_back(std::string("no meaning text for declaration ") + head->name);
      continue;
    }
    out << "\n" << meaning << "\n";
  }
  // The meanings are found by their place among the named rows: each must
  // stand where its declaration does.
  size_t index = 0;
  // Walks both tables in step. A meaning left out in the middle shifts the later ones, so each of
  // those is reported as standing in the wrong place. The break on a null name keeps the index
  // from passing the end of a shorter meaning table.
  for (const DeclEntry* head : Declarations()) {
    const DeclarationMeaning& row = DeclarationMeanings[index];
    if (row.name == nullptr) break;
    if (std::strcmp(row.name, head->name) != 0) {
      problems->push_back(std::string("meaning text of ") + row.name + " in the place of " +
                          head->name);
    }
    ++index;
  }
  // After the walk the index stands either on the closing row or on the first meaning beyond the
  // last declaration. With three declarations and four meanings it is 3 and names the extra one;
  // further extras are not listed.
  if (DeclarationMeanings[index].name != nullptr) {
    problems->push_back(std::string("meaning text for unknown declaration ") +
                        DeclarationMeanings[index].name);
  }
  return out.str();
}

std::string ImplicitParameters(std::vector<std::string>*) {
  std::ostringstream out;
  out << "| Code sequence | Implicit parameter |\n|---|---|\n";
  for (const DeclEntry* head : Declarations()) {
    // Selects by the kind of the first row. A code declaration without an implicit parameter still
    // gets a line, with "none".
    if (head->kind != DeclKind::CODE) continue;
    const char* name = ImplicitParameterOf(*head);
    out << "| " << head->name << " | " << (name == nullptr ? "none" : Code(name)) << " |\n";
  }
  return out.str();
}

std::string ControlCharacterNames(std::vector<std::string>*) {
  std::ostringstream out;
  out << "| Byte | Name | Byte | Name | Byte | Name |\n|---|---|---|---|---|---|\n";
  std::vector<std::string> cells;
  for (const NameTableRow* row = ControlCharNames; row->name != nullptr; ++row) {
    cells.push_back("| " + std::to_string(row->value) + " | " + Code(row->name) + " ");
  }
  // Rounds up so that three columns hold all the cells, which are read downwards. With 32 cells
  // there are 11 lines: the second column starts at index 11 and the third at 22, and only the
  // last place, index 32, has no cell.
  const size_t rowsPerColumn = (cells.size() + 2) / 3;
  for (size_t line = 0; line < rowsPerColumn; ++line) {
    for (size_t column = 0; column < 3; ++column) {
      const size_t index = column * rowsPerColumn + line;
      // The filler stands for a byte and name pair, so it spans two table columns and keeps the
      // line at six.
      out << (index < cells.size() ? cells[index] : "| | ");
    }
    out << "|\n";
  }
  return out.str();
}

std::string DriverValues(std::vector<std::string>* problems) {
  std::ostringstream out;
  out << "| Name | Number | What it holds while a sequence runs | Implicit parameter of |\n"
      << "|---|---|---|---|\n";
  // Looks for meanings that match no operand, while the next loop looks for operands without a
  // meaning. Both directions are needed to catch a renamed value. The number that LookupName
  // delivers is not used, only whether the name was found.
  for (const DriverValueMeaning* row = DriverValueMeanings; row->name != nullptr; ++row) {
    int16_t number = 0;
    if (!LookupName(row->name, OperandNames, &number)) {
      problems->push_back(std::string("meaning text for unknown driver value ") + row->name);
    }
  }
  for (const NameTableRow* operand = OperandNames; operand->name != nullptr; ++operand) {
    const char* meaning = DriverValueMeaningOf(operand->name);
    if (meaning == nullptr) {
      problems->push_back(std::string("no meaning text for driver value ") + operand->name);
      // The row is still written, so the pointer must not stay null: streaming a null character
      // pointer is undefined.
      meaning = "";
    }
    std::vector<std::string> users;
    for (const DeclEntry* head : Declarations()) {
      if (head->kind != DeclKind::CODE) continue;
      const char* name = ImplicitParameterOf(*head);
      // Turns ImplicitParameterOf around, collecting the code declarations that use this operand.
      // Names are compared by content, not by pointer. An operand that no declaration uses gets an
      // empty cell.
      if (name != nullptr && std::string(name) == operand->name) users.push_back(head->name);
    }
    std::string list;
    for (size_t i = 0; i < users.size(); ++i) list += (i > 0 ? ", " : "") + users[i];
    out << "| " << Code(operand->name) << " | " << operand->value << " | " << meaning << " | "
        << list << " |\n";
  }
  return out.str();
}

std::string OldFormatFields(std::vector<std::string>*) {
  std::ostringstream out;
  out << "| Declaration | Old field | Longest value |\n|---|---|---|\n";
  std::vector<std::string> dropped;
  for (const DeclEntry* head : Declarations()) {
    auto [field, kept] = OldFieldsOf(RowsOf(head));
    if (field == nullptr) {
      dropped.push_back(head->name);
      continue;
    }
    // A size of 0 marks a field without a byte length, shown as a number. When more than one value
    // is kept, the next line replaces this text with the count, such as "2 numbers".
    std::string size = field->oldSize == 0 ? "number" : std::to_string(field->oldSize) + " bytes";
    if (kept > 1) size = std::to_string(kept) + " numbers";
    out << "| " << head->name << " | " << size << " | " << OldFieldLimit(*field) << " |\n";
  }
  out << "\nThe old format does not hold " << Alternatives(dropped, " and ") << ".\n";
  return out.str();
}

// What each operator computes, by its opcode.
struct OperatorMeaning {
  Opcode opcode;
  const char* meaning;
};

// clang-format off
constexpr OperatorMeaning OPERATOR_MEANINGS[] = {
    {Opcode::NEG,   "negation"},
    {Opcode::NOT,   "bitwise complement"},
    {Opcode::SHR,   "left shifted right by right"},
    {Opcode::SHL,   "left shifted left by right"},
    {Opcode::LESS,  "left less than right"},
    {Opcode::EQUAL, "left equal to right"},
    {Opcode::ADD,   "sum"},
    {Opcode::SUB,   "difference"},
    {Opcode::MUL,   "product"},
    {Opcode::DIV,   "quotient"},
    {Opcode::MOD,   "remainder"},
    {Opcode::AND,   "bitwise and"},
    {Opcode::OR,    "bitwise or"},
    {Opcode::XOR,   "bitwise exclusive or"},
};
// clang-format on

// A table cell that shows `text` as code; a `|` needs its escape there.
std::string CodeCell(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '|') escaped += '\\';
    escaped += c;
  }
  return Code(escaped);
}

std::string OperatorTable(std::vector<std::string>* problems) {
  std::ostringstream out;
  out << "| Operator | Meaning | Where |\n|---|---|---|\n";
  for (const OperatorRow* row = Operators; row->text != nullptr; ++row) {
    const char* meaning = nullptr;
    // Searched by opcode, so the entries of OPERATOR_MEANINGS may stand in any order, unlike the
    // arrays indexed by an enum. It also lets two operators with the same text have different
    // meanings.
    for (const OperatorMeaning& entry : OPERATOR_MEANINGS) {
      if (entry.opcode == row->opcode) meaning = entry.meaning;
    }
    if (meaning == nullptr) {
      problems->push_back(std::string("no meaning text for the operator ") + row->text);
      continue;
    }
    const char* where = "";
    switch (row->use) {
      case OperatorUse::PREFIX:
        where = "before an operand";
        break;
      case OperatorUse::CHAIN:
        where = "in a group, between any number of operands";
        break;
      case OperatorUse::PAIR:
        where = "in a group of two operands only";
        break;
    }
    out << "| " << CodeCell(row->text) << " | " << meaning << " | " << where << " |\n";
  }
  return out.str();
}

// A position reference as the output that it stands for, with p for
// the implicit parameter, f the factor and o the signed offset.
std::string ReferenceOutput(const PositionReference& reference) {
  // The shift is wrapped around the whole sum, so it applies after the offset is added: a shift of
  // 8 gives "(((p * f) + o) >> 8)", and a shift of 0 leaves the sum as it is.
  std::string value = "((p * f) + o)";
  if (reference.shift != 0) {
    value = std::string("(").append(value).append(" >> ");
    value.append(std::to_string(reference.shift)).append(")");
  }
  const char* word = NameOf(static_cast<int>(reference.output), OutputKeywords);
  // A counted reference is shown as DECn whatever its output keyword, with n for the digit that
  // the user writes after the name.
  std::string output = reference.counted ? "DECn" : (word == nullptr ? "?" : word);
  return Code(output.append(" ").append(value));
}

std::string PositionReferenceTable(std::vector<std::string>*) {
  std::ostringstream out;
  out << "| Reference | Is the output | Offset o |\n|---|---|---|\n";
  for (const PositionReference* reference = PositionReferences; reference->name != nullptr;
       ++reference) {
    std::string name = Code(reference->name);
    // The name of a counted reference is only a prefix: a row named D is listed as D1 to D9.
    if (reference->counted) {
      name = Code(std::string(reference->name) + "1") + " to " +
             Code(std::string(reference->name) + "9") + " (n digits)";
    }
    out << "| " << name << " | " << ReferenceOutput(*reference) << " | `+` or `-` and 0 to "
        << reference->largestOffset << " |\n";
  }
  return out.str();
}

}  // namespace

// clang-format off
const Section Sections[] = {
    {"DECLARATION_SUMMARY", DeclarationSummary},
    {"DECLARATIONS",        DeclarationDetails},
    {"IMPLICIT_PARAMETERS", ImplicitParameters},
    {"CONTROL_NAMES",       ControlCharacterNames},
    {"DRIVER_VALUES",       DriverValues},
    {"OLD_FORMAT_FIELDS",   OldFormatFields},
    {"OPERATORS",           OperatorTable},
    {"POSITION_REFERENCES", PositionReferenceTable},
    {nullptr,               nullptr},
};
// clang-format on

const Section* FindSection(const std::string& marker) {
  // The match is exact, including case. The loop has to stop on the null marker before comparing,
  // since a string must not be compared with a null pointer. A null result makes the tool report
  // an unknown marker.
  for (const Section* section = Sections; section->marker != nullptr; ++section) {
    if (marker == section->marker) return section;
  }
  return nullptr;
}

// clang-format off
const InlineValue InlineValues[] = {
    {"MAX_DIMENSION_LENGTH", static_cast<long>(MAX_DIMENSION_LENGTH)},
    {"MAX_EXPRESSION_DEPTH", MAX_EXPRESSION_DEPTH},
    {nullptr,                0},
};
// clang-format on

const InlineValue* FindInlineValue(const std::string& name) {
  // Serves markers inside a line, where the tool inserts the number as decimal text. Names here
  // are separate from those in Sections, so a marker alone on its line is looked up there and not
  // here.
  for (const InlineValue* value = InlineValues; value->name != nullptr; ++value) {
    if (name == value->name) return value;
  }
  return nullptr;
}

}  // namespace pincomp::reference
