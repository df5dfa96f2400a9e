#ifndef PINCOMP_CODE_EXPRESSION_PRINTER_H_
#define PINCOMP_CODE_EXPRESSION_PRINTER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "code/instruction_set.h"

namespace pincomp {

/// Turns the expression run that begins `code` (with a push) back into the
/// infix text that compiles to it, with its output keyword when the run
/// ends in an output instruction: WORD_LH (pos_x+3), or (file_size+2) for a
/// run that ends at END. A damaged run ends the command with
/// "Invalid DOT file (case 3)" (a parameter without a name) or "(case 4)"
/// (a byte that cannot stand in a run, an operator without its operands, or
/// a run that passes the end of its sequence), status 205.
std::string ExprText(std::span<const uint8_t> code);

/// Prints runs as `ExprText` does, into storage of its own that the runs of
/// one sequence share, so that a run costs no allocation once the storage
/// has grown to the longest.
class ExprPrinter {
 public:
  /// The text of the run that begins at `position` of `code`, as `ExprText`
  /// gives it, valid until the next `Print`; moves `position` just past the
  /// run's output instruction, or onto the END that ends it.
  std::string_view Print(std::span<const uint8_t> code, size_t& position);
  /// True when the last text holds an LF, which only a damaged digit count
  /// of DEC puts there.
  bool HoldsLineEnd() const { return lineEnd_; }
  /// The offset in its sequence of the byte at which the last `Print` that
  /// failed found its run broken.
  size_t FailedAt() const { return failedAt_; }

 private:
  // An operand that waits in the run: where its text begins, and the
  // instruction that made its top level (PUSH_PARAM for a name, PUSH_L_DEC
  // or PUSH_L_HEX for a constant of any width, the operator for an
  // operation). Only a chaining operator looks at it, to join a left
  // operand made by the same operator into one pair of parentheses.
  struct Operand {
    size_t begin;
    Opcode op;
  };
  // The text's storage, with room for `count` characters after the first
  // `used`, which it keeps.
  char* Reserve(size_t used, size_t count) {
    return capacity_ - used >= count ? text_.get() : Grow(used, count);
  }
  char* Grow(size_t used, size_t count);
  struct Run;

  // Space kept before the operands' texts for the output keyword and its
  // blank, so that a run's text needs not move to take them.
  static constexpr size_t KEYWORD_SPACE = 16;
  std::unique_ptr<char[]> text_;
  size_t capacity_ = 0;
  std::vector<Operand> pending_;
  bool lineEnd_ = false;
  size_t failedAt_ = 0;
};

}  // namespace pincomp

#endif  // PINCOMP_CODE_EXPRESSION_PRINTER_H_
