#include "commands/undump_command.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "code/code_compiler.h"
#include "code/code_emitter.h"
#include "code/vocabulary.h"
#include "driver/line_reader.h"
#include "driver/memory.h"
#include "driver/number_scanner.h"
#include "driver/out_stream.h"

namespace pincomp {
namespace {

// Bytes gathered before they are handed to the output.
constexpr size_t UNDUMP_BLOCK = 65536;

// Byte classes of the scan, as tables, since the bytes of a dump are random
// and branches on them would mostly guess wrong. They are made from the
// compiler's own rules of items (its digits, its blanks), so that a line the
// scan takes means what it means to the compiler; the scan only takes fewer
// forms of item, and leaves every other line to the compiler.
struct ScanClasses {
  int8_t hex[256];  // the value of a hexadecimal digit, -1 for any other byte
  bool blank[256];  // what separates items
  bool name[256];   // a character of a control-character name as a dump writes it
};

constexpr ScanClasses MakeScanClasses() {
  ScanClasses classes{};
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    classes.hex[c] = static_cast<int8_t>(DigitValue(byte, 16));
    classes.blank[c] = IsBlank(byte);
    // Upper-case letters and digits only: the word's key is then its text,
    // as the compiler makes it after upper-casing the word.
    classes.name[c] = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  }
  return classes;
}

constexpr ScanClasses SCAN = MakeScanClasses();

}  // namespace

namespace {

// The byte of the item at `p` (before `end`): "0x" and two hexadecimal
// digits, or a control-character name of two or three characters, ended by
// a blank, a tab or the end; false when it is none of them. Moves `p` past
// it.
bool ScanItem(const unsigned char*& p, const unsigned char* end, uint8_t* byte) {
  if (end - p >= 4 && IsHexPrefix(static_cast<char>(p[0]), static_cast<char>(p[1]))) {
    const int high = SCAN.hex[p[2]];
    const int low = SCAN.hex[p[3]];
    if ((high | low) < 0 || (end - p > 4 && !SCAN.blank[p[4]])) return false;
    *byte = static_cast<uint8_t>(high * 16 + low);
    p += 4;
    return true;
  }
  size_t length = 0;
  while (length < 4 && p + length < end && SCAN.name[p[length]]) ++length;
  if (length < 2 || length > 3 || (p + length < end && !SCAN.blank[p[length]])) return false;
  WordKey key;
  for (size_t i = 0; i < length; ++i) key.AddAscii(static_cast<char>(p[i]));
  if (!FindControlName(key, byte)) return false;
  p += length;
  return true;
}

}  // namespace

bool ScanPlainItems(std::string_view line, std::span<uint8_t> room, size_t* count) {
  // Every item takes at least two characters of the line but the last one,
  // which may be a blank and a name of one: the bytes fit in this room.
  if (room.size() < line.size() / 2 + 1) return false;
  uint8_t* bytes = room.data();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line.data());
  const unsigned char* end = p + line.size();
  for (;;) {
    // The run that fills a dump's lines: "0x" items after single blanks,
    // each followed by the next blank.
    while (end - p >= 6 && p[0] == ' ' &&
           IsHexPrefix(static_cast<char>(p[1]), static_cast<char>(p[2])) && SCAN.blank[p[5]]) {
      const int high = SCAN.hex[p[3]];
      const int low = SCAN.hex[p[4]];
      if ((high | low) < 0) return false;
      *bytes++ = static_cast<uint8_t>(high * 16 + low);
      p += 5;
    }
    while (p < end && SCAN.blank[*p]) ++p;
    if (p == end) break;
    if (!ScanItem(p, end, bytes++)) return false;
  }
  *count = static_cast<size_t>(bytes - room.data());
  return true;
}

namespace {

// The bytes of plain lines, held back until a block is full. They are
// written before anything else reaches the output, and also when the
// command ends early, so that the output holds every byte before the end.
class HeldBytes {
 public:
  explicit HeldBytes(OutStream& out) : out_(out), block_(NewBuffer<uint8_t>(UNDUMP_BLOCK)) {}
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;
  ~HeldBytes() { Write(); }

  // The room past the bytes held, at least `count` bytes (the block is
  // written first when it has less); empty when even an empty block lacks
  // that much.
  std::span<uint8_t> Room(size_t count) {
    if (count > UNDUMP_BLOCK - used_) Write();
    if (count > UNDUMP_BLOCK) return {};
    return {block_.get() + used_, UNDUMP_BLOCK - used_};
  }
  // Holds the first `count` bytes of the room.
  void Commit(size_t count) {
    if (count > UNDUMP_BLOCK - used_) InternalError(12);
    used_ += count;
  }
  void Write() {
    if (used_ != 0) out_.Write(block_.get(), used_);
    used_ = 0;
  }
  // Scans `line` into the room: true, with its bytes held, when it is plain.
  bool HoldPlainLine(std::string_view line) {
    size_t count = 0;
    if (!ScanPlainItems(line, Room(line.size() / 2 + 1), &count)) return false;
    Commit(count);
    return true;
  }

 private:
  OutStream& out_;
  std::unique_ptr<uint8_t[]> block_;
  size_t used_ = 0;
};

}  // namespace

void UndumpLines(LineReader& in, OutStream& out) {
  // Lines of plain items are scanned here, where the stream holds them when
  // they lie whole in what it has read ahead; any other line goes to the
  // code-sequence compiler, after the bytes held so far, so that its bytes
  // and errors are exactly the compiler's. So does a line too long for the
  // block, whose bytes could not be held until it is known to be plain.
  HeldBytes held(out);
  CodeEmitter literals = CodeEmitter::LiteralBytesTo(out);
  // A failed write ends the command: nothing more is read.
  while (!out.WriteFailed()) {
    std::string_view line;
    while (size_t taken = out.WriteFailed() ? 0 : in.Input().PeekLine(&line)) {
      if (!held.HoldPlainLine(line)) break;
      in.Input().SkipPeeked(taken);
      in.CountLine();
    }
    const char* first = in.NextContentLine();
    if (first == nullptr) break;
    line = std::string_view(first, in.Line().size() - (first - in.Line().c_str()));
    if (held.HoldPlainLine(line)) continue;
    held.Write();
    in.SetScan(first);
    CompileCodeSequence({in, literals, 0}, nullptr);
  }
}

}  // namespace pincomp
