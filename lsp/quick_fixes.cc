#include "quick_fixes.h"

#include <algorithm>
#include <optional>

#include "pincomp/inspect.h"
#include "pincomp/pincomp.h"
#include "positions.h"

namespace pincomp::lsp {
namespace {

// How far a name may be from the word it stands for: at most this many
// letters put in, left out, changed or swapped.
constexpr size_t kFarthest = 3;
// How many names a word is offered.
constexpr size_t kNamesOffered = 3;
// How many placeholder values are tried for one declaration at most.
constexpr size_t kMostTries = 400;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The edits of one letter (put in, left out, changed, or two neighbours
// swapped) that turn `a` into `b`.
size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The names of `kinds` nearest to `word` (in any case), nearest first,
// at most `kNamesOffered` of them and none farther than `kFarthest` or
// than half the word's length.
std::vector<std::string> Nearest(std::string_view word, const std::vector<WordKind>& kinds) {
  const std::string upper = Upper(word);
  const size_t farthest = std::min(kFarthest, std::max<size_t>(1, upper.size() / 2));
  std::vector<std::pair<size_t, std::string>> near;
  for (const LanguageWord& known : LanguageWords()) {
    if (std::find(kinds.begin(), kinds.end(), known.kind) == kinds.end()) continue;
    // A length this far apart is a distance as far (and a long word is
    // never compared letter by letter).
    if (upper.size() > known.name.size() + farthest ||
        known.name.size() > upper.size() + farthest) {
      continue;
    }
    const size_t distance = Distance(upper, known.name);
    if (distance > 0 && distance <= farthest) near.emplace_back(distance, known.name);
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (const auto& [distance, name] : near) {
    if (names.size() == kNamesOffered) break;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// Where byte `byte` of line `line` stands in `text`.
size_t OffsetOf(std::string_view text, const TextLines& lines, size_t line, size_t byte) {
  if (line >= lines.Count()) return text.size();
  const std::string_view content = lines.Line(line);
  return static_cast<size_t>(content.data() - text.data()) + std::min(byte, content.size());
}

// What command c says of `text`, compiled as the program compiles it in
// the user's environment.
Diagnostic Compiled(std::string_view text) {
  ParamFile file;
  return Compile(text, file, {}, CaseMap::User());
}

bool HasCause(const Diagnostic& diagnostic, ErrorCode code, const std::string& declaration) {
  return std::any_of(diagnostic.causes.begin(), diagnostic.causes.end(),
                     [&](const Diagnostic& cause) {
                       return cause.code == code && cause.declaration == declaration;
                     });
}

// The fields of a parameter file whose bytes are all 0 (but for its
// layout's own), as the inspector reads them: "S_OPTION" or
// "FIRST_BYTE[2]", and the value as the decompiler writes it, which is a
// keyword's name where the keyword of 0 has one (S_OPTION=OFF, COMPRESS=NO).
std::vector<InspectField> ZeroFields() {
  std::string bytes;
  if (!WriteParamFile(ParamFile(), &bytes).ok()) return {};
  return Inspect(bytes).fields;
}

// The value that a file of zeros holds for value `index` (from 0) of
// `name`, where it holds one.
std::vector<std::string> ZeroValue(const std::vector<InspectField>& fields, const std::string& name,
                                   size_t index) {
  const std::string numbered = name + "[" + std::to_string(index + 1) + "]";
  for (const InspectField& field : fields) {
    if ((field.name == numbered || (index == 0 && field.name == name)) && !field.value.empty()) {
      return {field.value};
    }
  }
  return {};
}

// The values to try for a value of kind `kind`, the likeliest first.
std::vector<std::string> Candidates(const std::string& kind, const std::vector<std::string>& zero) {
  if (kind == "text") return {"TODO"};
  if (kind == "dimension") return {"1in"};
  if (kind == "code sequence") return {""};
  if (kind == "expression") return {"0", "1"};
  if (kind == "keyword") {
    std::vector<std::string> words = zero;
    for (const LanguageWord& word : LanguageWords()) words.push_back(word.name);
    return words;
  }
  return {"1", "0", "2", "4", "7", "8"};
}

class Mender {
 public:
  explicit Mender(std::string_view text)
      : text_(text),
        lines_(text),
        diagnostic_(Compiled(text)),
        sites_(DeclarationSites(text)),
        lineEnd_(text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n") {}

  std::vector<QuickFix> Fixes() {
    if (diagnostic_.ok()) return fixes_;
    std::vector<InspectField> zero;
    std::vector<std::string> added;  // the lines that "add them all" adds
    size_t absent = 0;
    for (size_t i = 0; i < diagnostic_.causes.size(); ++i) {
      const Diagnostic& cause = diagnostic_.causes[i];
      if (cause.code == ErrorCode::ABSENT_DECLARATION) {
        if (zero.empty()) zero = ZeroFields();
        ++absent;
        const std::optional<std::string> alone = Placeholder(cause.declaration, zero, {});
        if (alone) {
          Offer(i, "Add " + *alone, {Insertion({*alone})}, absent == 1,
                [&](const Diagnostic& after) {
                  return !HasCause(after, ErrorCode::ABSENT_DECLARATION, cause.declaration) &&
                         !OnInsertedLines(after, 1);
                });
        }
        // With those before it, as the values of one may depend on another.
        const std::optional<std::string> line = Placeholder(cause.declaration, zero, added);
        if (line) added.push_back(*line);
      } else if (cause.code == ErrorCode::FORBIDDEN_DECLARATION) {
        const DeclarationSite* site = SiteAt(cause.line);
        if (site == nullptr) continue;
        Offer(i, "Remove " + cause.declaration + ", which the TYPE forbids", {Removal(*site)}, true,
              [&](const Diagnostic& after) {
                return !HasCause(after, ErrorCode::FORBIDDEN_DECLARATION, cause.declaration);
              });
      }
    }
    if (absent > 1 && added.size() == absent) {
      // One edit that adds them all, in their order.
      Offer(diagnostic_.causes.size(),
            "Add the " + std::to_string(absent) + " missing declarations", {Insertion(added)}, true,
            [&](const Diagnostic& after) {
              for (const Diagnostic& cause : after.causes) {
                if (cause.code == ErrorCode::ABSENT_DECLARATION) return false;
              }
              return !OnInsertedLines(after, absent);
            });
    }
    switch (diagnostic_.code) {
      case ErrorCode::UNKNOWN_DECLARATION:
        Replacements({WordKind::DECLARATION});
        break;
      case ErrorCode::UNKNOWN_COMMAND:
        Replacements({WordKind::CONTROL_CHARACTER, WordKind::OUTPUT_WORD});
        break;
      case ErrorCode::INVALID_KEYWORD:
        // A keyword's list is no table of the library's words: the words
        // of every kind are tried, and only those that pass are offered.
        Replacements({WordKind::TYPE_VALUE, WordKind::CONTROL_CHARACTER, WordKind::OUTPUT_WORD});
        break;
      default:
        break;
    }
    return fixes_;
  }

 private:
  template <typename Advances>
  void Offer(size_t finding, std::string title, std::vector<Edit> edits, bool preferred,
             const Advances& advances) {
    const Diagnostic after = Compiled(Applied(text_, edits));
    if (!after.ok() && !advances(after)) return;
    fixes_.push_back({std::move(title), finding, std::move(edits), preferred});
  }

  const DeclarationSite* SiteAt(long line) const {
    for (const DeclarationSite& site : sites_) {
      if (site.line == line) return &site;
    }
    return nullptr;
  }

  // The new lines `lines` where the declarations that a TYPE requires go:
  // after the TYPE, or first when there is none.
  Edit Insertion(const std::vector<std::string>& lines) {
    const DeclarationSite* type = nullptr;
    for (const DeclarationSite& site : sites_) {
      if (site.name == "TYPE") type = &site;
    }
    Edit edit;
    if (type != nullptr) {
      insertedAt_ = static_cast<size_t>(type->lastLine);
      if (insertedAt_ >= lines_.Count()) {
        // The TYPE ends the text without a line end.
        const size_t last = insertedAt_ - 1;
        const size_t end = lines_.Line(last).size();
        edit = {last, end, last, end, ""};
        for (const std::string& line : lines) edit.text += lineEnd_ + line;
        return edit;
      }
    }
    edit = {insertedAt_, 0, insertedAt_, 0, ""};
    for (const std::string& line : lines) edit.text += line + lineEnd_;
    return edit;
  }

  // A declaration line of `name` with a placeholder value of each of its
  // kinds that the compiler takes, added after the lines `before`, or
  // nothing when none is found. Where the compiler stops at a value, the
  // next candidate of that value is tried (and of the next value once its
  // candidates are used up).
  std::optional<std::string> Placeholder(const std::string& name,
                                         const std::vector<InspectField>& zero,
                                         std::vector<std::string> before) {
    DeclarationFacts facts;
    if (!LookUpDeclaration(name, &facts) || facts.values.empty()) return std::nullopt;
    std::vector<std::vector<std::string>> candidates;
    for (size_t i = 0; i < facts.values.size(); ++i) {
      candidates.push_back(Candidates(facts.values[i].kind, ZeroValue(zero, name, i)));
    }
    std::vector<size_t> chosen(candidates.size(), 0);
    before.emplace_back();
    for (size_t tries = 0; tries < kMostTries; ++tries) {
      std::string line = name + "=";
      std::vector<size_t> begins;
      for (size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0) line += " ";
        begins.push_back(line.size());
        line += candidates[i][chosen[i]];
      }
      before.back() = line;
      const Diagnostic after = Compiled(Applied(text_, {Insertion(before)}));
      const long at = static_cast<long>(insertedAt_ + before.size());
      if (after.line != at) return line;
      size_t value = 0;
      while (value + 1 < begins.size() && begins[value + 1] <= after.itemBegin) ++value;
      // The next candidate, as an odometer turns.
      while (++chosen[value] == candidates[value].size()) {
        chosen[value] = 0;
        if (++value == candidates.size()) return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // Whether `after` stops at one of the `count` lines that the insertions
  // made (lines from 1 in `after`).
  bool OnInsertedLines(const Diagnostic& after, size_t count) const {
    const long first = static_cast<long>(insertedAt_) + 1;
    return after.line >= first && after.line < first + static_cast<long>(count);
  }

  // The lines of the declaration at `site`, with their line ends.
  Edit Removal(const DeclarationSite& site) const {
    const size_t first = static_cast<size_t>(site.line - 1);
    const size_t last = static_cast<size_t>(site.lastLine - 1);
    if (last + 1 < lines_.Count()) return {first, 0, last + 1, 0, ""};
    // The last line: the line end before it goes with it.
    if (first == 0) return {0, 0, last, lines_.Line(last).size(), ""};
    return {first - 1, lines_.Line(first - 1).size(), last, lines_.Line(last).size(), ""};
  }

  // The word at the error's place replaced by each of the nearest names of
  // `kinds`.
  void Replacements(const std::vector<WordKind>& kinds) {
    if (diagnostic_.line <= 0 || diagnostic_.itemEnd <= diagnostic_.itemBegin) return;
    const size_t line = static_cast<size_t>(diagnostic_.line - 1);
    const std::string_view content = lines_.Line(line);
    if (diagnostic_.itemEnd > content.size()) return;
    const std::string_view word =
        content.substr(diagnostic_.itemBegin, diagnostic_.itemEnd - diagnostic_.itemBegin);
    const size_t finding = diagnostic_.causes.size();
    bool first = true;
    for (const std::string& name : Nearest(word, kinds)) {
      const Edit edit = {line, diagnostic_.itemBegin, line, diagnostic_.itemEnd, name};
      const size_t before = fixes_.size();
      Offer(finding, "Replace " + std::string(word) + " with " + name, {edit}, first,
            [&](const Diagnostic& after) {
              // The next error: past the name on its line, on a later line,
              // or in the checks of the whole text.
              return after.line == 0 || after.line > diagnostic_.line ||
                     (after.line == diagnostic_.line &&
                      after.itemBegin >= diagnostic_.itemBegin + name.size());
            });
      if (fixes_.size() > before) first = false;
    }
  }

  std::string_view text_;
  TextLines lines_;
  Diagnostic diagnostic_;
  std::vector<DeclarationSite> sites_;
  std::string lineEnd_;
  size_t insertedAt_ = 0;  // the line (from 0) that insertions begin at
  std::vector<QuickFix> fixes_;
};

}  // namespace

std::vector<QuickFix> QuickFixesOf(std::string_view text) {
  return Mender(text).Fixes();
}

std::string Applied(std::string_view text, const std::vector<Edit>& edits) {
  const TextLines lines(text);
  std::vector<std::pair<size_t, size_t>> places;
  for (const Edit& edit : edits) {
    places.emplace_back(OffsetOf(text, lines, edit.line, edit.begin),
                        OffsetOf(text, lines, edit.endLine, edit.end));
  }
  std::vector<size_t> order(edits.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return places[a].first < places[b].first; });
  std::string result;
  size_t at = 0;
  for (size_t i : order) {
    const size_t begin = std::max(at, places[i].first);
    result.append(text.substr(at, begin - at));
    result += edits[i].text;
    at = std::max(begin, places[i].second);
  }
  result.append(text.substr(std::min(at, text.size())));
  return result;
}

}  // namespace pincomp::lsp
