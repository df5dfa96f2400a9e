#include "code/instruction_set.h"

namespace pincomp {

// The table is in opcode order, one row per opcode, as its readers expect.
static_assert([] {
  for (size_t row = 1; row < std::size(InstructionSet); ++row) {
    if (ByteOf(InstructionSet[row - 1].opcode) >= ByteOf(InstructionSet[row].opcode)) return false;
  }
  return true;
}());

}  // namespace pincomp
