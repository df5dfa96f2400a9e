#ifndef PINCOMP_LSP_LANGUAGE_HELP_H_
#define PINCOMP_LSP_LANGUAGE_HELP_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pincomp::lsp {

/// A place in a document: a line (from 0) and a byte of it.
struct Place {
  size_t line = 0;
  size_t byte = 0;
};

/// The bytes [begin, end) of one line.
struct Span {
  size_t line = 0;
  size_t begin = 0;
  size_t end = 0;
};

/// What a hover shows: Markdown, and the span it is about.
struct HoverText {
  std::string markdown;
  Span span;
};

/// The hover at `place` of `text`: on a declaration's name, its meaning,
/// its header fields and what the text's TYPE says of it; on a value, what
/// the file stores for it; on an item of a code sequence, the bytes it
/// sends; on an operand, what it is. Nothing elsewhere.
std::optional<HoverText> HoverAt(std::string_view text, Place place);

/// One proposal of a completion.
struct Proposal {
  std::string label;
  std::string detail;
  int kind = 0;          // the protocol's CompletionItemKind
  std::string sortText;  // proposals sort by it
};

/// The words that may stand at `place`: declaration names where a name
/// goes (those that the text's TYPE requires and it lacks first), TYPE
/// values in TYPE's value, units in a dimension, and in a code sequence the
/// control-character names, output words and operands.
std::vector<Proposal> CompletionsAt(std::string_view text, Place place);

/// One declaration of the document, for its outline.
struct Symbol {
  std::string name;
  size_t firstLine = 0;  // the lines it covers, from 0
  size_t lastLine = 0;
  Span nameSpan;
};

/// Every declaration of `text` that has a name, in order.
std::vector<Symbol> SymbolsOf(std::string_view text);

/// On the name of a declaration that an earlier line already gives, the
/// name in that first line; nothing elsewhere.
std::optional<Span> DefinitionAt(std::string_view text, Place place);

}  // namespace pincomp::lsp

#endif  // PINCOMP_LSP_LANGUAGE_HELP_H_
