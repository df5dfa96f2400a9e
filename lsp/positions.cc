/*
 * Splits a document into views of its lines and converts between bytes and UTF-16 columns. Column
 * and Byte both step through a line by Utf8Length, so they agree on where each character starts.
 */
#include "positions.h"

namespace pincomp::lsp {

TextLines::TextLines(std::string_view text) {
  for (;;) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.push_back(line);
    // Tested after the push, so an empty text has one empty line, and so does the end of a text
    // after its last LF.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

std::string_view TextLines::Line(size_t index) const {
  return index < lines_.size() ? lines_[index] : std::string_view();
}

size_t Utf8Length(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length;
  unsigned least;  // the smallest code point of that length
  if (lead < 0x80) return 1;
  // C0 and C1 are left out: they could only begin overlong forms.
  if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    least = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    least = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  // Keeps the lead byte's payload bits: for length 3 the mask is 0x0F.
  unsigned point = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    point = point << 6 | (next & 0x3F);
  }
  // Refuses overlong forms, values past the last code point and surrogates.
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) return 0;
  return length;
}

size_t TextLines::Column(size_t index, size_t byte) const {
  const std::string_view line = Line(index);
  size_t column = 0;
  for (size_t at = 0; at < byte && at < line.size();) {
    const size_t length = Utf8Length(line.substr(at));
    column += length == 4 ? 2 : 1;
    at += length == 0 ? 1 : length;
  }
  return column;
}

size_t TextLines::Byte(size_t index, size_t column) const {
  const std::string_view line = Line(index);
  size_t at = 0;
  for (size_t units = 0; at < line.size();) {
    const size_t length = Utf8Length(line.substr(at));
    units += length == 4 ? 2 : 1;
    // Leaves before advancing, so column 1 inside a four-byte character gives the byte where it
    // starts.
    if (units > column) break;
    at += length == 0 ? 1 : length;
  }
  return at;
}

}  // namespace pincomp::lsp
