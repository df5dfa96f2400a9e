#ifndef PINCOMP_LSP_QUICK_FIXES_H_
#define PINCOMP_LSP_QUICK_FIXES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pincomp::lsp {

/// One replacement in a text: the bytes from (`line`, `begin`) to
/// (`endLine`, `end`), lines from 0 and bytes of those lines, become
/// `text`.
struct Edit {
  size_t line = 0;
  size_t begin = 0;
  size_t endLine = 0;
  size_t end = 0;
  std::string text;
};

/// A mend of one of the errors that command c reports for a text.
struct QuickFix {
  std::string title;
  /// The error it mends, as an index into what `FindingsOf` gives for the
  /// text (the notes first, then the message).
  size_t finding = 0;
  std::vector<Edit> edits;
  bool preferred = false;  // the likeliest of the mends of its error
};

/// The mends of the errors of `text` that have an obvious one, each found
/// from the error's code and place: a declaration that the TYPE requires
/// and the text lacks is added with a placeholder value of its kind (all
/// of them at once as well); one that the TYPE forbids is removed; an
/// unknown declaration name, an unknown word of a code sequence, or a
/// keyword that its declaration does not know, is replaced by the nearest
/// names the language knows. Each mend is kept
/// only when the text it makes compiles, or stops at a later error: it
/// turns c's error into the next one.
std::vector<QuickFix> QuickFixesOf(std::string_view text);

/// `text` with `edits` made, which do not overlap.
std::string Applied(std::string_view text, const std::vector<Edit>& edits);

}  // namespace pincomp::lsp

#endif  // PINCOMP_LSP_QUICK_FIXES_H_
