#ifndef PINCOMP_DRIVER_TEXT_WRITER_H_
#define PINCOMP_DRIVER_TEXT_WRITER_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "driver/format.h"
#include "driver/out_stream.h"

namespace pincomp {

/// How the text writer breaks a line that grows too long.
enum class LineBreak {
  CONTINUATION,  // " \" at the end and two blanks on the next line: read back as one
  PLAIN,         // a plain line end: every line of a byte list stands by itself
};

/// Writes text to an output as lines of items: a blank before an item when
/// one is pending, and, while wrapping is on, a line break before an item
/// that would pass the margin. It holds the current line's column, the
/// pending blank and the wrap flag, and is the one place of the rule that
/// decides where a line is broken.
class TextWriter {
 public:
  /// A line is broken when its count of characters would pass this column.
  static constexpr int WRAP_COLUMN = 77;

  /// True when a line whose count has reached `column` is to be broken
  /// before its last item (while wrapping is on).
  static constexpr bool PassesMargin(int column) { return column > WRAP_COLUMN; }
  /// The columns that items may add to a line at `column` without passing
  /// the margin.
  static constexpr int ColumnsLeft(int column) { return WRAP_COLUMN - column; }

  TextWriter(OutStream& out, LineBreak lineBreak) : out_(out), lineBreak_(lineBreak) {}
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  /// Where an item of `width` columns (its pending blank included) leaves
  /// a line whose count is `column`: the count after it, and whether the
  /// line is broken before it. This is the one rule of the margin: every
  /// writer of items, the fast ones included, steps by it.
  struct Step {
    int column;
    bool breaks;
  };
  Step StepOver(int column, int width, bool wrap) const {
    column += width;
    if (wrap && PassesMargin(column)) return {ColumnAfterBreak(width), true};
    return {column, false};
  }

  /// Writes one item, of any length: the text that a printf-style `format`
  /// gives.
  void PutText(const char* format, ...) __attribute__((format(printf, 2, 3)));

  /// Writes `item`, byte for byte (zero bytes included), as one item.
  void PutItem(std::string_view item) {
    Advance(Width(item.size()));
    if (blankPending_) out_.PutByte(' ');
    out_.Write(item);
    blankPending_ = false;
  }

  /// Writes `word` as `PutItem` writes an item, for an item that holds no
  /// LF (a name, a number, an expression): it is copied without a search
  /// for line ends, and most words cost no call.
  void PutWord(std::string_view word) {
    Advance(Width(word.size()));
    out_.WriteWord(word, blankPending_);
    blankPending_ = false;
  }

  /// Ends the current line.
  void EndLine() {
    out_.PutByte('\n');
    column_ = 0;
    blankPending_ = false;
  }

  /// The line end that breaks a line, as the line break says, and the
  /// count of the line after it once an item of `width` columns follows.
  std::string_view BreakText() const { return lineBreak_ == LineBreak::PLAIN ? "\n" : " \\\n  "; }
  int ColumnAfterBreak(int width) const {
    return lineBreak_ == LineBreak::PLAIN ? width : width + 2;
  }
  LineBreak Break() const { return lineBreak_; }

  /// Puts a blank before the next item (or takes it back).
  void SetBlankPending(bool pending) { blankPending_ = pending; }
  bool BlankPending() const { return blankPending_; }
  /// Turns the breaking of lines on or off.
  void SetWrap(bool wrap) { wrap_ = wrap; }
  bool Wrap() const { return wrap_; }
  int Column() const { return column_; }
  /// Sets the count of the current line, for a writer that puts items into
  /// the output itself under the rule above.
  void SetColumn(int column) { column_ = column; }

  OutStream& Output() { return out_; }

 private:
  int Width(size_t size) const { return static_cast<int>(size) + (blankPending_ ? 1 : 0); }
  // Counts an item of `width` columns; where the line is broken before it,
  // writes the break, and the pending blank is dropped (the count includes
  // it all the same).
  void Advance(int width) {
    const Step step = StepOver(column_, width, wrap_);
    column_ = step.column;
    if (step.breaks) BreakLine();
  }
  void BreakLine();

  OutStream& out_;
  const LineBreak lineBreak_;
  int column_ = 0;             // characters on the current output line
  bool blankPending_ = false;  // a blank goes before the next item
  bool wrap_ = false;          // the line may be broken before the next item
};

static_assert(!TextWriter::PassesMargin(TextWriter::ColumnsLeft(0)) &&
                  TextWriter::PassesMargin(TextWriter::ColumnsLeft(0) + 1),
              "items that fill the columns left reach the margin and do not pass it");

/// Writes the items of a sequence as `PutWord` and `PutItem` write them,
/// for a printer of many short items in a row: while the sink lives, it
/// holds the writer's state (the column, the pending blank) and the free
/// space of the output's gather block itself, so that a word that fits costs
/// no call, and the state is not read again after each byte written. Any
/// other write goes through `Apart`, which hands the state back first; so
/// does the end of the sink, by an error too.
class ItemSink {
 public:
  /// Breaks lines before items that pass the margin when `wrap` is set.
  ItemSink(TextWriter& writer, bool wrap) : writer_(writer), wrap_(wrap) { Load(); }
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
    Apart([this, word] { writer_.PutWord(word); });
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
    Apart([this, text, size] { writer_.PutWord({text, size}); });
  }

  /// Writes `item`, of any bytes, as `PutItem` does.
  void Item(std::string_view item) {
    Apart([this, item] { writer_.PutItem(item); });
  }

  /// Runs `write`, which writes through the writer, with the writer's
  /// state in place, as an item of the sink: wrapping as the sink wraps
  /// while it runs, and off after it.
  template <typename Write>
  void Apart(Write write) {
    Store();
    writer_.SetWrap(wrap_);
    write();
    writer_.SetWrap(false);
    Load();
  }

  TextWriter& Writer() { return writer_; }

 private:
  // Space past a word for a move of 8 bytes, and for its blank.
  static constexpr ptrdiff_t SLACK = 8;

  // The columns of a word of `size` bytes, its pending blank included.
  ptrdiff_t Width(size_t size) const { return static_cast<ptrdiff_t>(size) + (blank_ ? 1 : 0); }
  void Took(ptrdiff_t width) {
    used_ += width;
    blank_ = false;
  }
  // Takes the writer's state and the free space; hands them back. What was
  // written since `Load` is counted in `used_`, which gives the column too:
  // a word is written in place only while `used_` stays within `limit_`,
  // below the end of that space and, when the sink wraps, within the margin.
  void Load() {
    column_ = writer_.Column();
    blank_ = writer_.BlankPending();
    const std::span<char> space = writer_.Output().GatherSpace();
    begin_ = space.data();
    used_ = 0;
    limit_ = static_cast<ptrdiff_t>(space.size()) - SLACK;
    if (wrap_) limit_ = std::min<ptrdiff_t>(limit_, TextWriter::ColumnsLeft(column_));
    held_ = true;
  }
  void Store() {
    writer_.Output().TakeGathered(used_);
    writer_.SetColumn(column_ + static_cast<int>(used_));
    writer_.SetBlankPending(blank_);
    held_ = false;
  }

  TextWriter& writer_;
  const bool wrap_;
  bool held_ = false;  // the sink holds the state, between `Load` and `Store`
  bool blank_ = false;
  int column_ = 0;         // the column when the state was taken
  char* begin_ = nullptr;  // the free space when it was taken
  ptrdiff_t used_ = 0;     // the bytes written since
  ptrdiff_t limit_ = 0;    // the most that may be written in place
};

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_TEXT_WRITER_H_
