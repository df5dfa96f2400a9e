#ifndef PINCOMP_COMMANDS_UNDUMP_COMMAND_H_
#define PINCOMP_COMMANDS_UNDUMP_COMMAND_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "driver/line_reader.h"
#include "driver/out_stream.h"

namespace pincomp {

/// Command b: writes the bytes of the byte list that `in` reads to `out`,
/// each content line compiled as a code sequence whose literal bytes go
/// straight to the output. A malformed item ends the command with the
/// compiler's message (status 3), the bytes of the items before it written.
/// A failed write of `out` ends it without a further read.
void UndumpLines(LineReader& in, OutStream& out);

/// When every item of `line` is one that command a writes (0x and two
/// hexadecimal digits, or a control-character name in upper case), items
/// separated by blanks or tabs, writes their bytes at the start of `room`,
/// sets `count` to how many and returns true; otherwise returns false, with
/// `count` unchanged. A `room` of less than half the line's length plus one
/// byte is refused (false) before anything is written.
bool ScanPlainItems(std::string_view line, std::span<uint8_t> room, size_t* count);

}  // namespace pincomp

#endif  // PINCOMP_COMMANDS_UNDUMP_COMMAND_H_
