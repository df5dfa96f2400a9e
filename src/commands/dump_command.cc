#include "commands/dump_command.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "code/vocabulary.h"
#include "driver/failure.h"
#include "driver/memory.h"
#include "driver/text_writer.h"
#include "model/name_table.h"

namespace pincomp {
namespace {

// Input bytes read and turned into text at a time.
constexpr size_t DUMP_BLOCK = 16384;

// The longest item ("0xFF") and the longest line end (CR LF): with its
// blank or a line end before it, one byte of input never takes more than
// MAX_ITEM + MAX_LINE_END bytes of text, and an item is copied as 8 bytes.
constexpr size_t MAX_ITEM = 4;
constexpr size_t MAX_LINE_END = 2;
constexpr size_t MAX_TEXT_PER_BYTE = MAX_ITEM + MAX_LINE_END;
constexpr size_t TEXT_BLOCK = DUMP_BLOCK * MAX_TEXT_PER_BYTE + sizeof(uint64_t);

// An item with the blank that goes before it, padded so that it can be
// copied as one 8-byte word.
struct ItemText {
  char spaced[8];  // a blank, the item, zeros
  uint8_t length;  // of the item alone
};

// The item of every byte, made from the control-character names when the
// program is built; a name longer than an item may be does not build.
constexpr std::array<ItemText, 256> ITEM_TEXTS = [] {
  std::array<ItemText, 256> made{};
  for (int byte = 0; byte < 256; ++byte) {
    ItemText& item = made[byte];
    item.spaced[0] = ' ';
    const char* name = ControlNameOfByte[byte];
    if (name != nullptr) {
      const std::string_view text = name;
      if (text.size() > MAX_ITEM) throw "a control-character name longer than an item";
      text.copy(item.spaced + 1, text.size());
      item.length = static_cast<uint8_t>(text.size());
    } else {
      const char* const digits = "0123456789ABCDEF";
      const char hex[MAX_ITEM] = {'0', 'x', digits[byte >> 4], digits[byte & 15]};
      std::copy(hex, hex + MAX_ITEM, item.spaced + 1);
      item.length = MAX_ITEM;
    }
  }
  return made;
}();

// The writer's rule for one item whose blank may or may not be pending: the
// count includes a pending blank, and a line broken before the item starts
// afresh, although the blank itself is not written.
char* PutFirstItem(const TextWriter& writer, const ItemText& item, std::string_view line_end,
                   int& column, bool& blank, char* out) {
  const TextWriter::Step step =
      writer.StepOver(column, item.length + (blank ? 1 : 0), writer.Wrap());
  column = step.column;
  if (step.breaks) {
    std::memcpy(out, line_end.data(), line_end.size());
    out += line_end.size();
    blank = false;
  }
  if (blank) *out++ = ' ';
  std::memcpy(out, item.spaced + 1, item.length);
  blank = false;
  return out + item.length;
}

// As `PutByteItems`, with `text` (of TEXT_BLOCK bytes) to make the text in.
void PutItemsInto(TextWriter& out, std::span<const uint8_t> bytes, bool list_start, char* text) {
  if (bytes.empty()) return;
  // The block is written unchanged, so its line ends are the stream's own:
  // a byte list breaks its lines with a plain line end alone.
  if (out.Break() != LineBreak::PLAIN) InternalError(11);
  const std::string_view line_end = out.Output().LineEnd();
  int column = out.Column();
  bool blank = out.BlankPending();
  const bool wrap = out.Wrap();
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t block_end = std::min(bytes.size(), done + DUMP_BLOCK);
    char* at = text;
    if (list_start) {
      at = PutFirstItem(out, ITEM_TEXTS[bytes[done++]], line_end, column, blank, at);
      list_start = false;
    }
    // Every further item has its blank pending: the blank and the item go
    // out as one word; where the line is broken, the line end takes the
    // blank's place.
    for (; done < block_end; ++done) {
      const ItemText& item = ITEM_TEXTS[bytes[done]];
      const int width = item.length + 1;
      column += width;
      std::memcpy(at, item.spaced, sizeof item.spaced);
      // The writer's rule (`TextWriter::StepOver`) spelled out for an item
      // whose blank is pending, so that the run stays a few instructions a
      // byte; the dump's tests hold it against the writer at every column.
      if (wrap && TextWriter::PassesMargin(column)) {
        std::memcpy(at, line_end.data(), line_end.size());
        std::memcpy(at + line_end.size(), item.spaced + 1, MAX_ITEM);
        at += line_end.size() - 1;
        column = out.ColumnAfterBreak(width);
      }
      at += width;
    }
    out.Output().WriteUnchanged(text, at - text);
  }
  out.SetColumn(column);
  out.SetBlankPending(false);
}

}  // namespace

std::string_view ByteItem(uint8_t byte) {
  const ItemText& item = ITEM_TEXTS[byte];
  return {item.spaced + 1, item.length};
}

void PutByteItems(TextWriter& out, std::span<const uint8_t> bytes, bool list_start) {
  PutItemsInto(out, bytes, list_start, NewBuffer<char>(TEXT_BLOCK).get());
}

void DumpBytes(InStream& in, std::string_view inputName, TextWriter& out) {
  out.SetWrap(true);
  const auto block = NewBuffer<uint8_t>(DUMP_BLOCK);
  const auto text = NewBuffer<char>(TEXT_BLOCK);
  bool list_start = true;
  // A failed write ends the dump: nothing more is read.
  for (size_t got; !out.Output().WriteFailed() && (got = in.Read(block.get(), DUMP_BLOCK)) > 0;) {
    PutItemsInto(out, {block.get(), got}, list_start, text.get());
    list_start = false;
  }
  out.EndLine();
  if (in.ReadFailed()) {
    Fail(ErrorCode::CANNOT_READ_INPUT, inputName);
  }
}

}  // namespace pincomp
