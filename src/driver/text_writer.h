#ifndef PINCOMP_DRIVER_TEXT_WRITER_H_
#define PINCOMP_DRIVER_TEXT_WRITER_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "driver/format.h"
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

/// Writes the items of a sequence as `PutWord` and `PutItem` write them,
/// for a printer of many short items in a row: while the sink lives, it
/// holds the writer's state (the column, the pending blank) and the free
/// room of the output's gather block itself, so that a word that fits costs
/// no call, and the state is not read again after each byte written. Any
/// other write goes through `Apart`, which hands the state back first; so
/// does the end of the sink, by an error that ends the program too.
class ItemSink {
 public:
  /// Breaks lines before items that pass the margin when `wrap` is set.
  explicit ItemSink(bool wrap) : wrap_(wrap) { Load(); }
  ~ItemSink() {
    if (held_) Store();
  }
  ItemSink(const ItemSink&) = delete;
  ItemSink& operator=(const ItemSink&) = delete;

  /// Puts a blank before the next item.
  void BlankBefore() { blank_ = true; }

  /// Writes `word`, which holds no LF, as `PutWord` does.
  void Word(std::string_view word) {
    const ptrdiff_t width = Width(word.size());
    if (used_ + width <= limit_) {
      // The blank is written either way; without one the word takes its
      // place.
      char* const out = begin_ + used_;
      out[0] = ' ';
      CopyText(out + (blank_ ? 1 : 0), word);
      Took(width);
      return;
    }
    Apart([word] { PutWord(word); });
  }

  /// Writes the first `size` bytes of `text` as `Word` does: a word of at
  /// most 8 bytes without an LF, kept in 8 readable bytes, which move as
  /// one piece (the bytes past the word land where the next item goes).
  void ShortWord(const char* text, size_t size) {
    const ptrdiff_t width = Width(size);
    if (used_ + width <= limit_) {
      char* const out = begin_ + used_;
      out[0] = ' ';
      std::memcpy(out + (blank_ ? 1 : 0), text, 8);
      Took(width);
      return;
    }
    Apart([text, size] { PutWord({text, size}); });
  }

  /// Writes `item`, of any bytes, as `PutItem` does.
  void Item(std::string_view item) {
    Apart([item] { PutItem(item); });
  }

  /// Runs `write`, which writes through the writer's functions, with the
  /// writer's state in place, as an item of the sink: wrapping as the sink
  /// wraps while it runs, and off after it.
  template <typename Write>
  void Apart(Write write) {
    Store();
    WrapEnabled = wrap_;
    write();
    WrapEnabled = false;
    Load();
  }

 private:
  // Room past a word for a move of 8 bytes, and for its blank.
  static constexpr ptrdiff_t SLACK = 8;

  // The columns of a word of `size` bytes, its pending blank included.
  ptrdiff_t Width(size_t size) const { return static_cast<ptrdiff_t>(size) + (blank_ ? 1 : 0); }
  void Took(ptrdiff_t width) {
    used_ += width;
    blank_ = false;
  }
  // Takes the writer's state and the free room; hands them back. Both are
  // inline, so that the sink's own address is never taken and its state
  // can stay in registers. What was written since `Load` is counted in
  // `used_`, which gives the column too: a word is written in place only
  // while `used_` stays within `limit_`, below the end of the room and,
  // when the sink wraps, within the margin.
  void Load() {
    column_ = OutColumn;
    blank_ = BlankPending;
    const std::span<char> room = OutFile.IsOpen() ? OutFile.GatherRoom() : std::span<char>();
    begin_ = room.data();
    used_ = 0;
    limit_ = static_cast<ptrdiff_t>(room.size()) - SLACK;
    if (wrap_) limit_ = std::min<ptrdiff_t>(limit_, WRAP_COLUMN - column_);
    held_ = true;
  }
  void Store() {
    OutFile.TakeGathered(used_);
    OutColumn = column_ + static_cast<int>(used_);
    BlankPending = blank_;
    held_ = false;
  }

  const bool wrap_;
  bool held_ = false;  // the sink holds the state, between `Load` and `Store`
  bool blank_ = false;
  int column_ = 0;         // the column when the state was taken
  char* begin_ = nullptr;  // the free room when it was taken
  ptrdiff_t used_ = 0;     // the bytes written since
  ptrdiff_t limit_ = 0;    // the most that may be written in place
};

/// Ends the current output line.
void EndLine();

/// Starts the writer afresh for a new output: column 0, no blank pending,
/// wrapping off.
void ResetWriter();

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_TEXT_WRITER_H_
