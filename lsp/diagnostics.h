#ifndef PINCOMP_LSP_DIAGNOSTICS_H_
#define PINCOMP_LSP_DIAGNOSTICS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pincomp::lsp {

/// One line of what command c reports for a text, and the bytes of the
/// text's line that it marks.
struct Finding {
  std::string message;  // as c prints it after "*** "
  size_t line = 0;      // from 0
  size_t begin = 0;     // the marked bytes of the line: [begin, end)
  size_t end = 0;
};

/// What command c reports for `text`, in its order: the notes ("Missing
/// declaration: ENV_NAME"), then the message; nothing when it compiles.
/// Each marks the bytes that the compiler names for it: the item, word,
/// value or name that broke the rule (a forbidden declaration its name, a
/// missing one the name of TYPE); the first line when it names no line.
std::vector<Finding> FindingsOf(std::string_view text);

}  // namespace pincomp::lsp

#endif  // PINCOMP_LSP_DIAGNOSTICS_H_
