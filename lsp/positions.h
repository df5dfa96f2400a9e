#ifndef PINCOMP_LSP_POSITIONS_H_
#define PINCOMP_LSP_POSITIONS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pincomp::lsp {

/// The lines of a document as the protocol counts them: split at LF, a CR
/// before the LF left out. Columns are counted in UTF-16 units: a valid
/// UTF-8 sequence is the one or two units of its character, and every byte
/// that is not part of one counts as one unit (as if it were Latin-1), so
/// that a description in a one-byte code page still has one column a byte.
class TextLines {
 public:
  /// The lines of `text`, which must outlive them.
  explicit TextLines(std::string_view text);

  size_t Count() const { return lines_.size(); }
  /// Line `index` (from 0); empty beyond the last.
  std::string_view Line(size_t index) const;

  /// The UTF-16 column of byte `byte` of line `index`.
  size_t Column(size_t index, size_t byte) const;
  /// The byte of line `index` at UTF-16 column `column` (the line's end
  /// beyond it; the start of the character when it falls inside one).
  size_t Byte(size_t index, size_t column) const;

 private:
  std::vector<std::string_view> lines_;
};

/// The length of the UTF-8 sequence at `text` (1 to 4 bytes), or 0 when no
/// valid one starts there.
size_t Utf8Length(std::string_view text);

}  // namespace pincomp::lsp

#endif  // PINCOMP_LSP_POSITIONS_H_
