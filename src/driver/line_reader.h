#ifndef PINCOMP_DRIVER_LINE_READER_H_
#define PINCOMP_DRIVER_LINE_READER_H_

#include <cstdint>
#include <string>

namespace pincomp {

extern int32_t LineNo;       // lines read so far, blank and comment lines too
extern std::string LineBuf;  // the line last read, without its line end
/// The read position in `LineBuf`; valid until the next `ReadLine`.
extern const char* ScanPtr;

/// Reads the next line of `InFile`, whole, into `LineBuf`; false at the end
/// of the input. The line's content ends at its first NUL byte.
bool ReadLine();

/// Reads lines until one holds something other than blanks, tabs or a
/// comment; returns its first character that is not a blank or tab, or null
/// at the end of the input.
const char* NextContentLine();

// Both are asked at every character of every item, so they are inline.

/// Steps `text` over blanks and tabs.
inline const char* SkipBlanks(const char* text) {
  // Most characters lie above the blank: one comparison lets them pass.
  while (static_cast<unsigned char>(*text) <= ' ' && (*text == ' ' || *text == '\t')) ++text;
  return text;
}

/// True for what ends an item or a value: a blank, a tab or the line's end.
constexpr bool IsItemEnd(char c) {
  return c == ' ' || c == '\t' || c == '\0';
}

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_LINE_READER_H_
