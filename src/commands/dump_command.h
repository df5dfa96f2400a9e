#ifndef PINCOMP_COMMANDS_DUMP_COMMAND_H_
#define PINCOMP_COMMANDS_DUMP_COMMAND_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "driver/in_stream.h"
#include "driver/text_writer.h"

namespace pincomp {

/// Command a: writes every byte of `in` as one item of a byte list through
/// `out` (whose lines break with a plain line end), lines broken past
/// column 77 and the list ended by one line end. A failed read ends the
/// command with "Cannot read input file `%s'" with `inputName` (status 204)
/// after that line end. A failed write of `out` ends it too, without a
/// further read.
void DumpBytes(InStream& in, std::string_view inputName, TextWriter& out);

/// The item that stands for `byte` in a byte list: its control-character
/// name, or "0x" and two upper-case hexadecimal digits.
std::string_view ByteItem(uint8_t byte);

/// Writes `bytes` as items of a byte list through `out`, a block at a time,
/// exactly as `PutItem` would write them one by one under the byte list's
/// line break: a blank before each item but the list's first (the first of
/// `bytes` when `list_start` is set), and a plain line end before an item
/// that would pass the margin while wrapping is on.
void PutByteItems(TextWriter& out, std::span<const uint8_t> bytes, bool list_start);

}  // namespace pincomp

#endif  // PINCOMP_COMMANDS_DUMP_COMMAND_H_
