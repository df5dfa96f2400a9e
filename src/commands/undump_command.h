#ifndef PINCOMP_COMMANDS_UNDUMP_COMMAND_H_
#define PINCOMP_COMMANDS_UNDUMP_COMMAND_H_

#include <cstdint>
#include <string_view>

namespace pincomp {

/// Command b: writes the bytes of the byte list in `InFile` to the output it
/// opens, each content line compiled as a code sequence whose literal bytes
/// go straight to the output; then closes both streams. A malformed item
/// ends the run with the compiler's message (status 3), the bytes of the
/// items before it written.
void UndumpCommand();

/// Writes the bytes of every content line of `InFile` to `OutFile`, as
/// `UndumpCommand` does between opening and closing.
void UndumpLines();

/// When every item of `line` is one that command a writes (0x and two
/// hexadecimal digits, or a control-character name in upper case), items
/// separated by blanks or tabs, writes their bytes at `out`, moves `out`
/// past them and returns true; otherwise returns false and leaves `out`
/// alone. `out` has room for half the line's length plus one byte.
bool ScanPlainItems(std::string_view line, uint8_t*& out);

}  // namespace pincomp

#endif  // PINCOMP_COMMANDS_UNDUMP_COMMAND_H_
