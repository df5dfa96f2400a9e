#ifndef PINCOMP_TESTS_CODE_BYTES_H_
#define PINCOMP_TESTS_CODE_BYTES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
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

/// A copy of code bytes in a heap block of exactly their size, where a
/// vector may hold room past its last byte: a read past the end of the
/// bytes is a read past the block, which AddressSanitizer reports.
class ExactBytes {
 public:
  explicit ExactBytes(std::span<const uint8_t> bytes)
      : size_(bytes.size()), block_(new uint8_t[bytes.size()]) {
    std::copy(bytes.begin(), bytes.end(), block_.get());
  }
  std::span<const uint8_t> Span() const { return {block_.get(), size_}; }

 private:
  size_t size_;
  std::unique_ptr<uint8_t[]> block_;
};

}  // namespace pincomp::testing

#endif  // PINCOMP_TESTS_CODE_BYTES_H_
