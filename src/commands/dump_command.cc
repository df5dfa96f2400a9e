#include "commands/dump_command.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "code/vocabulary.h"
#include "driver/command_line.h"
#include "driver/diagnostics.h"
#include "driver/streams.h"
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

// An item with the blank that goes before it, padded so that it can be
// copied as one 8-byte word.
struct ItemText {
  char spaced[8];  // a blank, the item, zeros
  uint8_t length;  // of the item alone
};

// The item of every byte, made once from the control-character names.
const std::array<ItemText, 256>& ItemTexts() {
  static const std::array<ItemText, 256> items = [] {
    std::array<ItemText, 256> made{};
    for (int byte = 0; byte < 256; ++byte) {
      const char* name = NameOf(byte, ControlCharNames);
      char text[MAX_ITEM + 1];
      int length = name != nullptr ? std::snprintf(text, sizeof text, "%s", name)
                                   : std::snprintf(text, sizeof text, "0x%.2X", byte);
      if (length < 0 || length > static_cast<int>(MAX_ITEM)) InternalError(11);
      made[byte].spaced[0] = ' ';
      std::memcpy(made[byte].spaced + 1, text, length);
      made[byte].length = static_cast<uint8_t>(length);
    }
    return made;
  }();
  return items;
}

// The writer's rule for one item whose blank may or may not be pending: the
// count includes a pending blank, and a line broken before the item starts
// with that count, although the blank itself is not written.
char* PutFirstItem(const ItemText& item, std::string_view line_end, int& column, char* out) {
  int width = item.length + (BlankPending ? 1 : 0);
  column += width;
  if (WrapEnabled && column > WRAP_COLUMN) {
    std::memcpy(out, line_end.data(), line_end.size());
    out += line_end.size();
    column = width;
    BlankPending = false;
  }
  if (BlankPending) *out++ = ' ';
  std::memcpy(out, item.spaced + 1, item.length);
  BlankPending = false;
  return out + item.length;
}

}  // namespace

std::string_view ByteItem(uint8_t byte) {
  const ItemText& item = ItemTexts()[byte];
  return {item.spaced + 1, item.length};
}

void PutByteItems(std::span<const uint8_t> bytes, bool list_start) {
  if (!OutFile.IsOpen() || bytes.empty()) return;
  const std::array<ItemText, 256>& items = ItemTexts();
  // The block is written unchanged, so its line ends are the stream's own.
  std::string_view line_end = OutFile.LineEnd();
  if (line_end.size() > MAX_LINE_END) InternalError(11);
  static char text[DUMP_BLOCK * MAX_TEXT_PER_BYTE + sizeof(ItemText::spaced)];
  int column = OutColumn;
  bool wrap = WrapEnabled;
  size_t done = 0;
  while (done < bytes.size()) {
    size_t block_end = std::min(bytes.size(), done + DUMP_BLOCK);
    char* out = text;
    if (list_start) {
      out = PutFirstItem(items[bytes[done++]], line_end, column, out);
      list_start = false;
    }
    // Every further item has its blank pending: the blank and the item go
    // out as one word; where the line is broken, the line end takes the
    // blank's place.
    for (; done < block_end; ++done) {
      const ItemText& item = items[bytes[done]];
      int width = item.length + 1;
      column += width;
      std::memcpy(out, item.spaced, sizeof item.spaced);
      if (wrap && column > WRAP_COLUMN) {
        std::memcpy(out, line_end.data(), line_end.size());
        std::memcpy(out + line_end.size(), item.spaced + 1, MAX_ITEM);
        out += line_end.size() - 1;
        column = width;
      }
      out += width;
    }
    OutFile.WriteUnchanged(text, out - text);
  }
  OutColumn = column;
  BlankPending = false;
}

void DumpCommand() {
  OpenOutput();
  WrapEnabled = true;
  static uint8_t block[DUMP_BLOCK];
  bool list_start = true;
  for (size_t got; (got = InFile.Read(block, sizeof block)) > 0;) {
    PutByteItems({block, got}, list_start);
    list_start = false;
  }
  EndLine();
  if (InFile.ReadFailed()) Fatal(STATUS_IO_ERROR, "Cannot read input file `%s'", InputName.c_str());
  CloseInput();
  CloseOutput();
}

}  // namespace pincomp
