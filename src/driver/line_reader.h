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

/// Steps `text` over blanks and tabs.
const char* SkipBlanks(const char* text);

/// True for what ends an item or a value: a blank, a tab or the line's end.
bool IsItemEnd(char c);

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_LINE_READER_H_
