#ifndef PINCOMP_COMMANDS_DUMP_COMMAND_H_
#define PINCOMP_COMMANDS_DUMP_COMMAND_H_

#include <cstdint>
#include <span>
#include <string_view>

namespace pincomp {

/// Command a: writes every byte of `InFile` as one item of a byte list to
/// the output it opens, lines broken past column 77 with a plain line end
/// and the list ended by one line end; then closes both streams. A failed
/// read ends the run with "Cannot read input file `%s'" (status 204) after
/// that line end.
void DumpCommand();

/// The item that stands for `byte` in a byte list: its control-character
/// name, or "0x" and two upper-case hexadecimal digits.
std::string_view ByteItem(uint8_t byte);

/// Writes `bytes` as items of a byte list, a block at a time, exactly as
/// `PutText` would write them one by one under the byte list's line break:
/// a blank before each item but the list's first (the first of `bytes` when
/// `list_start` is set), and a plain line end before an item that would
/// pass column 77 while wrapping is on.
void PutByteItems(std::span<const uint8_t> bytes, bool list_start);

}  // namespace pincomp

#endif  // PINCOMP_COMMANDS_DUMP_COMMAND_H_
