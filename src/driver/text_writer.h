#ifndef PINCOMP_DRIVER_TEXT_WRITER_H_
#define PINCOMP_DRIVER_TEXT_WRITER_H_

#include <string_view>

#include "driver/streams.h"

namespace pincomp {

/// A line is broken when the writer's count would pass this column.
inline constexpr int WRAP_COLUMN = 77;

extern int OutColumn;      // characters on the current output line
extern bool BlankPending;  // a blank goes before the next item
extern bool WrapEnabled;   // the line may be broken before the next item

/// Writes one item, of any length, to `OutFile`: a blank before it when one
/// is pending, and a line break before it when wrapping is on and the line
/// would pass `WRAP_COLUMN`.
void PutText(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Writes `item`, byte for byte (zero bytes included), as `PutText` writes
/// a formatted item.
void PutItem(std::string_view item);

/// Breaks the line before an item that adds `width` columns to it (its
/// pending blank included), which `OutColumn` already counts: the pending
/// blank is dropped, and the count starts afresh after the break.
void BreakLine(int width);

/// Writes `word` as `PutItem` writes an item, for an item that holds no LF
/// (a name, a number, an expression): it is copied without a search for
/// line ends, and most words cost no call.
inline void PutWord(std::string_view word) {
  if (!OutFile.IsOpen()) return;
  const int width = static_cast<int>(word.size()) + (BlankPending ? 1 : 0);
  OutColumn += width;
  if (WrapEnabled && OutColumn > WRAP_COLUMN) BreakLine(width);
  OutFile.WriteWord(word, BlankPending);
  BlankPending = false;
}

/// Ends the current output line.
void EndLine();

/// Starts the writer afresh for a new output: column 0, no blank pending,
/// wrapping off.
void ResetWriter();

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_TEXT_WRITER_H_
