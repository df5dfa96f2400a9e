/*
 * Answers an editor's questions about one place in a description: hover text, completion
 * proposals, the list of declarations, and the earlier declaration that a repeated name goes back
 * to. Each of the four entry points splits the whole text anew with `DeclarationSites`, so nothing
 * is kept between calls. Hover and completion find the site by its line, then use the byte to tell
 * name from value, and take their words from the library's language tables. Sites count lines from
 * 1 while a `Place` counts from 0, hence the many conversions by one. Hovered numbers and missing
 * declarations come from really compiling the text.
 */
#include "language_help.h"

#include <cstdio>
#include <cstdlib>

#include "pincomp/pincomp.h"
#include "positions.h"

namespace pincomp::lsp {
namespace {

// The protocol's CompletionItemKind values used here.
constexpr int kKindField = 5;
constexpr int kKindValue = 12;
constexpr int kKindKeyword = 14;
constexpr int kKindUnit = 11;
constexpr int kKindConstant = 21;
constexpr int kKindVariable = 6;

// The TYPE values by their numbers, the order of
// `DeclarationFacts::requirements`.
std::vector<std::string> TypeNames() {
  // Names are placed by their value, not in the order of the word table, so that the index is the
  // TYPE number. If value 4 came first, the vector would grow to five entries, four of them empty
  // until their words arrive.
  std::vector<std::string> names;
  for (const LanguageWord& word : LanguageWords()) {
    if (word.kind != WordKind::TYPE_VALUE) continue;
    const auto value = static_cast<size_t>(word.value);
    if (names.size() <= value) names.resize(value + 1);
    names[value] = word.name;
  }
  return names;
}

// The largest byte that one literal item of a code sequence gives.
constexpr unsigned long kLargestLiteral = 255;

// Changes ASCII letters only, whatever the locale; other bytes pass through as they are.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The `*` takes its width from `hexDigits`, which is a minimum: `Number(27, 2)` gives "27 (0x1B)"
// and `Number(27, 4)` gives "27 (0x001B)".
std::string Number(unsigned long value, int hexDigits) {
  char text[40];
  std::snprintf(text, sizeof text, "%lu (0x%0*lX)", value, hexDigits, value);
  return text;
}

// The declaration whose lines hold `line`, or null.
const DeclarationSite* SiteAt(const std::vector<DeclarationSite>& sites, size_t line) {
  // `line` counts from 0 and the sites from 1, and both ends belong to the site: one with `line` 3
  // and `lastLine` 5 matches 2, 3 and 4. The pointer returned leads into `sites`, which must
  // outlive it.
  for (const DeclarationSite& site : sites) {
    if (line + 1 >= static_cast<size_t>(site.line) &&
        line + 1 <= static_cast<size_t>(site.lastLine)) {
      return &site;
    }
  }
  return nullptr;
}

// The number of the text's TYPE: DOT (0) when it has none, -1
// when its value is no TYPE.
int TypeOf(std::string_view text, const std::vector<DeclarationSite>& sites) {
  const TextLines lines(text);
  for (const DeclarationSite& site : sites) {
    // The first TYPE declaration decides, since the loop body returns either way; a repeated one
    // is not looked at.
    if (site.name != "TYPE") continue;
    std::string_view value = lines.Line(static_cast<size_t>(site.line - 1)).substr(site.valueBegin);
    // Without a blank `end` is npos, and `substr` then takes the rest of the line.
    const size_t end = value.find_first_of(" \t");
    const std::string word = Upper(value.substr(0, end));
    const std::vector<std::string> names = TypeNames();
    for (size_t type = 0; type < names.size(); ++type) {
      if (word == names[type]) return static_cast<int>(type);
    }
    return -1;
  }
  return 0;
}

// Any letter but R and O reads as "forbids".
const char* RequirementWord(char letter) {
  return letter == 'R' ? "requires" : letter == 'O' ? "allows" : "forbids";
}

// `type` must be -1 or an index into `TypeNames`, because it also indexes `facts.requirements`
// without a check. -1 replaces the sentence on the text's own TYPE, while the list for all TYPEs
// is still added.
std::string DeclarationHover(const DeclarationFacts& facts, int type) {
  std::string text = "**" + facts.name + "**: " + facts.meaning + "\n\n";
  for (size_t i = 0; i < facts.values.size(); ++i) {
    const DeclarationFacts::Value& value = facts.values[i];
    text += facts.values.size() > 1 ? "Value " + std::to_string(i + 1) + ": " : "Value: ";
    text += value.kind + ", in the header at offset " + std::to_string(value.offset) + " (" +
            std::to_string(value.width) + " bytes";
    // A four-byte field holds the number itself only for a 32-bit number; for other kinds it tells
    // where in the pool the value lies.
    text += value.width == 4 && value.kind != "32-bit number" ? ": its place in the pool)" : ")";
    text += ".\n\n";
  }
  const std::vector<std::string> names = TypeNames();
  if (type >= 0) {
    text += "TYPE=" + names[static_cast<size_t>(type)] + " " +
            RequirementWord(facts.requirements[static_cast<size_t>(type)]) + " it.";
  } else {
    text += "The text's TYPE is no TYPE value.";
  }
  std::string all;
  for (size_t i = 0; i < names.size() && i < facts.requirements.size(); ++i) {
    all += (i == 0 ? "" : ", ") + names[i] + " " + RequirementWord(facts.requirements[i]) + " it";
  }
  return text + " (" + all + ".)";
}

// The value of a literal number item (decimal, 0x hexadecimal, octal after
// a 0); false when `word` is none or is beyond one byte.
bool LiteralValue(std::string_view word, unsigned long* value) {
  // The prefix selects the base and is cut off: "0x1B", "033" and "27" all give 27. A lone "0"
  // stays decimal, as cutting it would leave no digit.
  int base = 10;
  if (word.starts_with("0x")) {
    base = 16;
    word.remove_prefix(2);
  } else if (word.size() > 1 && word[0] == '0') {
    base = 8;
    word.remove_prefix(1);
  }
  // At most eight digits go on, so even FFFFFFFF fits an `unsigned long` of 32 bits and `strtoul`
  // cannot overflow.
  if (word.empty() || word.size() > 8) return false;
  const std::string digits(word);
  char* end = nullptr;
  *value = std::strtoul(digits.c_str(), &end, base);
  // `strtoul` stops at the first character that is no digit of the base, so "08" fails here with
  // `end` still on the 8. It would also accept a sign, which is why signs are refused separately.
  // `*value` has been written even when the result is false.
  return *end == '\0' && digits[0] != '-' && digits[0] != '+' && *value <= kLargestLiteral;
}

// The comparison is exact, so callers pass upper case. The result points into `words` and is valid
// only as long as that vector.
const LanguageWord* FindWord(const std::vector<LanguageWord>& words, WordKind kind,
                             const std::string& name) {
  for (const LanguageWord& word : words) {
    if (word.kind == kind && word.name == name) return &word;
  }
  return nullptr;
}

// What an item of a code sequence sends, or what an operand in it is.
std::string ItemHover(std::string_view item) {
  // `item` must not be empty, since its first byte is read below; `HoverAt` returns before the
  // call when the span is empty. The vector is held in a local because `FindWord` returns pointers
  // into it.
  const std::vector<LanguageWord> words = LanguageWords();
  if (item.size() >= 2 && item[0] == '"' && item.back() == '"') {
    std::string text = "A string: the bytes";
    for (size_t i = 1; i + 1 < item.size(); ++i) {
      // The cast keeps bytes above 127 from turning into huge numbers where `char` is signed.
      text += " " + Number(static_cast<unsigned char>(item[i]), 2);
    }
    return item.size() == 2 ? "An empty string: no bytes." : text + ".";
  }
  if (item.size() == 2 && item[0] == '\'') {
    return "A quoted character: the byte " + Number(static_cast<unsigned char>(item[1]), 2) + ".";
  }
  if (item.size() == 2 && item[0] == '^') {
    const char c = Upper(item.substr(1))[0];
    // The byte is the distance from '@': "^[" gives 0x5B - 0x40 = 27, and "^a" is upper-cased
    // first and gives 1. A character outside '@' to '_' gets no hover.
    if (c >= '@' && c <= '_') {
      return "A control character: the byte " + Number(static_cast<unsigned long>(c - '@'), 2) +
             ".";
    }
    return {};
  }
  unsigned long value;
  if (item[0] >= '0' && item[0] <= '9') {
    return LiteralValue(item, &value) ? "A number: the byte " + Number(value, 2) + "." : "";
  }
  // Parentheses may touch a word in an expression, so they are stripped from both ends before the
  // name is looked up in the tables.
  std::string name = Upper(item);
  while (!name.empty() && (name.front() == '(')) name.erase(0, 1);
  while (!name.empty() && (name.back() == ')')) name.pop_back();
  if (const LanguageWord* word = FindWord(words, WordKind::CONTROL_CHARACTER, name)) {
    return "The control character " + name + ": the byte " +
           Number(static_cast<unsigned long>(word->value), 2) + ".";
  }
  if (const LanguageWord* word = FindWord(words, WordKind::OUTPUT_WORD, name)) {
    return "The output word " + name + " (opcode " +
           Number(static_cast<unsigned long>(word->value), 2) +
           "): sends the value of the expression after it.";
  }
  if (const LanguageWord* word = FindWord(words, WordKind::OPERAND, name)) {
    return "The driver value " + name + " (stored as its number, " + std::to_string(word->value) +
           "): the driver supplies what it holds while the sequence runs.";
  }
  return {};
}

// What the file stores for the value `word` of a declaration of `kind`.
std::string ValueHover(const std::string& kind, std::string_view word, std::string_view rest,
                       std::optional<unsigned long> stored) {
  if (kind == "text") {
    // Text may contain blanks, so this shows `rest`, the line from the value on, and not just the
    // hovered word.
    return "Stored as the text `" + std::string(rest) + "`, as it stands.";
  }
  if (kind == "dimension") {
    // Finds where the number ends: in "8.5in" it is 3, which splits the word into "8.5" and "in".
    // With npos the whole word is the number and the unit is empty.
    const size_t digits = word.find_first_not_of("0123456789.+-");
    const std::string unit(digits == std::string_view::npos ? "" : word.substr(digits));
    return "Stored as the text `" + std::string(word) + "`: the number " +
           std::string(word.substr(0, digits)) + " and the unit " +
           (unit.empty() ? "(none)" : unit) + ". pincomp converts no unit.";
  }
  const bool wide = kind == "32-bit number";
  if (stored) {
    return "Stored as the " + std::string(wide ? "32" : "16") + "-bit number " +
           Number(*stored, wide ? 8 : 4) + ".";
  }
  // Reached when no stored number could be had, for instance while the text does not compile; only
  // the kind can be described then.
  if (kind == "keyword") return "A keyword: the file stores its number.";
  return "A number: the file stores it in " + std::string(wide ? "32" : "16") + " bits.";
}

// The word of `line` around byte `byte`, not before byte `from`: the
// blank-free run that holds it; empty on a blank.
Span WordAround(std::string_view line, size_t lineIndex, size_t from, size_t byte) {
  // A place past the end of the line or on a blank gives an empty span, which `HoverAt` takes as
  // nothing to show.
  if (byte >= line.size() || IsBlank(line[byte])) return {lineIndex, byte, byte};
  size_t begin = byte;
  while (begin > from && !IsBlank(line[begin - 1])) --begin;
  size_t end = byte;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return {lineIndex, begin, end};
}

// The number that a compiled `text` stores in the header field of `value`;
// nothing when the text does not compile.
std::optional<unsigned long> StoredNumber(std::string_view text,
                                          const DeclarationFacts::Value& value) {
  ParamFile file;
  std::string bytes;
  // The whole text is compiled and written out, so the number shown is the one that the file would
  // really hold; an error anywhere in the text leaves the hover without it.
  if (!Compile(text, file, {}, CaseMap::User()).ok() || !WriteParamFile(file, &bytes).ok()) {
    return std::nullopt;
  }
  if (value.offset + value.width > bytes.size()) return std::nullopt;
  unsigned long number = 0;
  // The field is little-endian, so the loop runs from its last byte down: bytes 68 01 give 1, then
  // 1 << 8 | 0x68 = 360.
  for (size_t i = value.width; i-- > 0;) {
    number = number << 8 | static_cast<unsigned char>(bytes[value.offset + i]);
  }
  return number;
}

}  // namespace

std::optional<HoverText> HoverAt(std::string_view text, Place place) {
  const std::vector<DeclarationSite> sites = DeclarationSites(text);
  const DeclarationSite* site = SiteAt(sites, place.line);
  if (site == nullptr) return std::nullopt;
  DeclarationFacts facts;
  if (!LookUpDeclaration(site->name, &facts)) return std::nullopt;
  const TextLines lines(text);
  const std::string_view line = lines.Line(place.line);
  const bool firstLine = place.line + 1 == static_cast<size_t>(site->line);
  if (firstLine && place.byte >= site->nameBegin && place.byte < site->nameEnd) {
    return HoverText{DeclarationHover(facts, TypeOf(text, sites)),
                     {place.line, site->nameBegin, site->nameEnd}};
  }
  // Only the first line of a declaration has a name before its value; on a continuation line the
  // value may start at byte 0.
  const size_t from = firstLine ? site->valueBegin : 0;
  if (place.byte < from) return std::nullopt;
  const Span span = WordAround(line, place.line, from, place.byte);
  if (span.begin == span.end) return std::nullopt;
  const std::string_view word = line.substr(span.begin, span.end - span.begin);
  // Which value the word is: the count of words before it on the line.
  size_t index = 0;
  // Counts the word starts before the span: with "300 600" and the place on 600 the index is 1.
  // Testing `at == from` first keeps `at - 1` from being evaluated at the value's start, where it
  // could wrap below 0.
  for (size_t at = from; at < span.begin; ++at) {
    if (!IsBlank(line[at]) && (at == from || IsBlank(line[at - 1]))) ++index;
  }
  // A code sequence or expression is one value made of many words, so an index past the last value
  // falls back to that value.
  const std::string& kind = facts.values[std::min(index, facts.values.size() - 1)].kind;
  std::string markdown;
  if (kind == "code sequence" || kind == "expression") {
    markdown = ItemHover(word);
  } else {
    const DeclarationFacts::Value& value = facts.values[std::min(index, facts.values.size() - 1)];
    // Text and dimensions are shown as written, which spares them the compilation.
    const bool number = kind != "text" && kind != "dimension";
    markdown = ValueHover(kind, word, line.substr(from),
                          number ? StoredNumber(text, value) : std::nullopt);
  }
  if (markdown.empty()) return std::nullopt;
  return HoverText{markdown, span};
}

namespace {

// The declarations, for a place in a name: those that the TYPE requires
// and the text lacks first, those declared already last.
std::vector<Proposal> NameProposals(std::string_view text,
                                    const std::vector<DeclarationSite>& sites,
                                    const DeclarationSite* site,
                                    const std::vector<LanguageWord>& words) {
  std::vector<Proposal> proposals;
  ParamFile file;
  // Only the causes are used: the compiler lists the declarations that the TYPE requires and the
  // text lacks there. If it reports none, no name is marked as missing.
  const Diagnostic diagnostic = Compile(text, file, {}, CaseMap::User());
  for (const LanguageWord& word : words) {
    if (word.kind != WordKind::DECLARATION) continue;
    bool missing = false;
    for (const Diagnostic& cause : diagnostic.causes) {
      if (cause.code == ErrorCode::ABSENT_DECLARATION && cause.declaration == word.name) {
        missing = true;
      }
    }
    bool given = false;
    for (const DeclarationSite& other : sites) {
      // The declaration being edited does not count as given, or its own name would sink to the
      // end of the list. With a null `site` every declaration counts.
      if (&other != site && other.name == word.name) given = true;
    }
    // The digit before the name is the sort key: "0" for missing, "1" for ordinary, "2" for given,
    // and by name within each group.
    proposals.push_back({word.name + "=",
                         missing ? "required by the TYPE, and missing"
                         : given ? "declared already"
                                 : "declaration",
                         kKindField,
                         (missing ? "0"
                          : given ? "2"
                                  : "1") +
                             word.name});
  }
  return proposals;
}

// The words of a code sequence or an expression: control characters,
// output words, driver values, in this order.
void AddCodeWord(const LanguageWord& word, std::vector<Proposal>& proposals) {
  // The leading digit of the last string keeps the three groups apart when the proposals are
  // sorted by it.
  if (word.kind == WordKind::CONTROL_CHARACTER) {
    proposals.push_back({word.name, "control character, byte " + std::to_string(word.value),
                         kKindConstant, "0" + word.name});
  } else if (word.kind == WordKind::OUTPUT_WORD) {
    proposals.push_back({word.name, "output word", kKindKeyword, "1" + word.name});
  } else if (word.kind == WordKind::OPERAND) {
    proposals.push_back(
        {word.name, "driver value " + std::to_string(word.value), kKindVariable, "2" + word.name});
  }
}

// The words that the value of the declaration at `site` may hold.
std::vector<Proposal> ValueProposals(const DeclarationSite& site,
                                     const std::vector<LanguageWord>& words) {
  std::vector<Proposal> proposals;
  DeclarationFacts facts;
  if (!LookUpDeclaration(site.name, &facts)) return proposals;
  // The kind of the first value stands for the whole declaration. Keywords get proposals for TYPE
  // alone, and plain numbers and text get none.
  const std::string& kind = facts.values[0].kind;
  for (const LanguageWord& word : words) {
    if (kind == "keyword" && site.name == "TYPE" && word.kind == WordKind::TYPE_VALUE) {
      proposals.push_back(
          {word.name, "TYPE value " + std::to_string(word.value), kKindValue, word.name});
    } else if (kind == "dimension" && word.kind == WordKind::UNIT) {
      proposals.push_back({word.name, "unit", kKindUnit, word.name});
    } else if (kind == "code sequence" || kind == "expression") {
      AddCodeWord(word, proposals);
    }
  }
  return proposals;
}

}  // namespace

std::vector<Proposal> CompletionsAt(std::string_view text, Place place) {
  const std::vector<DeclarationSite> sites = DeclarationSites(text);
  const DeclarationSite* site = SiteAt(sites, place.line);
  const std::vector<LanguageWord> words = LanguageWords();
  // A line outside every declaration is where a new name may begin. The end of the name is
  // included, unlike in `HoverAt`, because the cursor stands just behind the last letter while a
  // name is typed.
  const bool inName = site == nullptr || (place.line + 1 == static_cast<size_t>(site->line) &&
                                          place.byte <= site->nameEnd);
  if (inName) return NameProposals(text, sites, site, words);
  // `site` is not null here, since a null one has already counted as a name.
  return ValueProposals(*site, words);
}

std::vector<Symbol> SymbolsOf(std::string_view text) {
  std::vector<Symbol> symbols;
  for (const DeclarationSite& site : DeclarationSites(text)) {
    // The protocol does not allow a symbol with an empty name.
    if (site.name.empty()) continue;
    const size_t line = static_cast<size_t>(site.line - 1);
    symbols.push_back({site.name,
                       line,
                       static_cast<size_t>(site.lastLine - 1),
                       {line, site.nameBegin, site.nameEnd}});
  }
  return symbols;
}

std::optional<Span> DefinitionAt(std::string_view text, Place place) {
  const std::vector<DeclarationSite> sites = DeclarationSites(text);
  for (const DeclarationSite& site : sites) {
    if (static_cast<size_t>(site.line - 1) != place.line || place.byte < site.nameBegin ||
        place.byte >= site.nameEnd || site.name.empty()) {
      continue;
    }
    for (const DeclarationSite& first : sites) {
      if (&first == &site) break;
      if (first.name == site.name) {
        return Span{static_cast<size_t>(first.line - 1), first.nameBegin, first.nameEnd};
      }
    }
  }
  return std::nullopt;
}

}  // namespace pincomp::lsp
