#include "diagnostics.h"

#include "pincomp/pincomp.h"
#include "positions.h"

namespace pincomp::lsp {
namespace {

constexpr std::string_view kMissing = "Missing declaration: ";
constexpr std::string_view kForbidden = "Forbidden declaration: ";

// The word that a message quotes: "Unknown declaration `FOO'", "Invalid
// keyword `DOTS'", "Unknown command (BOGUS)"; empty when it quotes none.
std::string_view QuotedWord(std::string_view message) {
  size_t open = message.find('`');
  char close = '\'';
  if (open == std::string_view::npos) {
    constexpr std::string_view kCommand = "Unknown command (";
    if (!message.starts_with(kCommand)) return {};
    open = kCommand.size() - 1;
    close = ')';
  }
  const size_t end = message.find(close, open + 1);
  if (end == std::string_view::npos) return {};
  return message.substr(open + 1, end - open - 1);
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Where `word` (upper-cased, as messages quote words) stands in `line`
// from `from` on, in any case; npos when it does not.
size_t FindWord(std::string_view line, std::string_view word, size_t from) {
  if (word.empty() || word.size() > line.size()) return std::string_view::npos;
  for (size_t at = from; at + word.size() <= line.size(); ++at) {
    size_t i = 0;
    while (i < word.size() && Upper(line[at + i]) == word[i]) ++i;
    if (i == word.size()) return at;
  }
  return std::string_view::npos;
}

// The whole content of a line: from its first byte that is not a blank or
// a tab to its end.
Finding WholeLine(const TextLines& lines, size_t line, std::string message) {
  const std::string_view text = lines.Line(line);
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) begin = text.size();
  return {std::move(message), line, begin, text.size()};
}

const DeclarationSite* SiteOf(const std::vector<DeclarationSite>& sites, std::string_view name) {
  for (const DeclarationSite& site : sites) {
    if (site.name == name) return &site;
  }
  return nullptr;
}

Finding AtName(const DeclarationSite& site, std::string message) {
  return {std::move(message), static_cast<size_t>(site.line - 1), site.nameBegin, site.nameEnd};
}

}  // namespace

std::vector<Finding> FindingsOf(std::string_view text) {
  ParamFile file;
  const Diagnostic diagnostic = Compile(text, file);
  std::vector<Finding> findings;
  if (diagnostic.ok()) return findings;
  const TextLines lines(text);
  const std::vector<DeclarationSite> sites = DeclarationSites(text);
  for (const std::string& note : diagnostic.notes) {
    const std::string_view view = note;
    const DeclarationSite* site = nullptr;
    if (view.starts_with(kForbidden)) site = SiteOf(sites, view.substr(kForbidden.size()));
    if (view.starts_with(kMissing)) site = SiteOf(sites, "TYPE");
    findings.push_back(site != nullptr ? AtName(*site, note) : WholeLine(lines, 0, note));
  }
  const size_t line = diagnostic.line > 0 ? static_cast<size_t>(diagnostic.line - 1) : 0;
  Finding finding = WholeLine(lines, line, diagnostic.message);
  const std::string_view word = QuotedWord(diagnostic.message);
  // A declaration's name is quoted as a name; any other word is one of the
  // values, which follow the name.
  size_t from = 0;
  if (!diagnostic.message.starts_with("Unknown declaration") &&
      !diagnostic.message.starts_with("Declaration `")) {
    for (const DeclarationSite& site : sites) {
      if (static_cast<size_t>(site.line - 1) == line) from = site.valueBegin;
    }
  }
  const size_t at = FindWord(lines.Line(line), word, from);
  if (diagnostic.line > 0 && at != std::string_view::npos) {
    finding.begin = at;
    finding.end = at + word.size();
  }
  findings.push_back(std::move(finding));
  return findings;
}

}  // namespace pincomp::lsp
