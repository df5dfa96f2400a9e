#ifndef PINCOMP_TESTS_CODE_BYTES_H_
#define PINCOMP_TESTS_CODE_BYTES_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "code/instruction_set.h"

namespace pincomp::testing {

/// One byte of code as a test writes it: an opcode by name, or a number.
struct CodeItem {
  constexpr CodeItem(Opcode opcode) : byte(ByteOf(opcode)) {}
  constexpr CodeItem(int value) : byte(static_cast<uint8_t>(value)) {}
  uint8_t byte;
};

/// The bytes of a code sequence, written as {LIT_NAMED, 27, END}.
class CodeBytes : public std::vector<uint8_t> {
 public:
  CodeBytes() = default;
  CodeBytes(const uint8_t* first, const uint8_t* last) : std::vector<uint8_t>(first, last) {}
  CodeBytes(std::initializer_list<CodeItem> items) {
    for (CodeItem item : items) push_back(item.byte);
  }
  /// Appends `items`.
  CodeBytes& Add(std::initializer_list<CodeItem> items) {
    for (CodeItem item : items) push_back(item.byte);
    return *this;
  }
  /// The bytes as a string, as they stand in a file.
  std::string Text() const { return std::string(begin(), end()); }
};

}  // namespace pincomp::testing

#endif  // PINCOMP_TESTS_CODE_BYTES_H_
