#include "diagnostics.h"

#include "pincomp/pincomp.h"
#include "positions.h"

namespace pincomp::lsp {
namespace {

// What `diagnostic` marks: the bytes of its line that the compiler named;
// the first line's content when it names no line.
Finding FindingOf(const TextLines& lines, const Diagnostic& diagnostic) {
  if (diagnostic.line <= 0 || static_cast<size_t>(diagnostic.line) > lines.Count()) {
    const std::string_view text = lines.Line(0);
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) begin = text.size();
    return {diagnostic.message, 0, begin, text.size()};
  }
  const size_t line = static_cast<size_t>(diagnostic.line - 1);
  const size_t size = lines.Line(line).size();
  const size_t end = diagnostic.itemEnd < size ? diagnostic.itemEnd : size;
  const size_t begin = diagnostic.itemBegin < end ? diagnostic.itemBegin : end;
  return {diagnostic.message, line, begin, end};
}

}  // namespace

std::vector<Finding> FindingsOf(std::string_view text) {
  ParamFile file;
  // The server runs in the user's environment, and compiles as the program
  // does there.
  const Diagnostic diagnostic = Compile(text, file, {}, CaseMap::User());
  std::vector<Finding> findings;
  if (diagnostic.ok()) return findings;
  const TextLines lines(text);
  for (const Diagnostic& cause : diagnostic.causes) findings.push_back(FindingOf(lines, cause));
  findings.push_back(FindingOf(lines, diagnostic));
  return findings;
}

}  // namespace pincomp::lsp
