#ifndef PINCOMP_CODE_CODE_EMITTER_H_
#define PINCOMP_CODE_CODE_EMITTER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string_view>

#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/failure.h"
#include "driver/out_stream.h"
#include "model/pool.h"

namespace pincomp {

/// The most operand bytes that an instruction has (a string's bytes are
/// data that follow its one operand).
inline constexpr size_t LONGEST_OPERANDS = 4;
static_assert(std::all_of(std::begin(InstructionSet), std::end(InstructionSet),
                          [](const InstructionInfo& info) {
                            return info.operandBytes <= LONGEST_OPERANDS;
                          }));

/// Emits the instructions of code sequences, each checked against the
/// instruction set (an instruction with the wrong number of operands is
/// "Internal error 8"; where the opcode comes from a table of the
/// vocabulary, the check is made on the table when the program is built).
/// It knows where a sequence's bytes go: appended to a pool, instructions
/// and literal data alike, or, for a byte list, the literal data bytes alone
/// written to an output, the instructions dropped. Into a pool, the bytes
/// of a sequence are written straight into the room that the pool has past
/// its last byte and counted when the sequence ends or the room runs out;
/// what does not fit is appended a byte at a time, as the pool grows for
/// single bytes.
class CodeEmitter {
 public:
  /// Appends sequences to `pool`.
  explicit CodeEmitter(Pool& pool) : pool_(&pool) {}
  /// An emitter that emits no code: it writes the literal data bytes of
  /// what it is given to `literals`, and drops the instructions, as the
  /// byte-list command b writes its bytes.
  static CodeEmitter LiteralBytesTo(OutStream& literals) { return CodeEmitter(literals); }
  CodeEmitter(const CodeEmitter&) = delete;
  CodeEmitter& operator=(const CodeEmitter&) = delete;
  ~CodeEmitter() { CloseRoom(); }

  /// True when only literal bytes are kept: they go to an output.
  bool LiteralsOnly() const { return literals_ != nullptr; }

  /// Starts a code sequence: `ref` (if given) gets length 0 and the pool's
  /// end as offset.
  void Begin(PoolRef* ref);
  /// Ends the sequence begun by `Begin`: emits END and stores the bytes of
  /// the sequence as `ref`'s length (if given).
  void End(PoolRef* ref);

  /// Emits `opcode` and its operand bytes. Inline, so that the check of an
  /// opcode known where it is emitted is settled when the program is built.
  void Emit(Opcode opcode, std::initializer_list<uint8_t> operands = {}) {
    const InstructionInfo* info = FindInstruction(ByteOf(opcode));
    if (info == nullptr || info->operandBytes != operands.size()) InternalError(8);
    uint8_t bytes[1 + LONGEST_OPERANDS];
    bytes[0] = ByteOf(opcode);
    std::copy(operands.begin(), operands.end(), bytes + 1);
    const auto count = static_cast<uint16_t>(1 + operands.size());
    if (!Take(bytes, count)) Beyond(bytes, count);
  }

  /// Emits `opcode`, an instruction without operands that a table of the
  /// vocabulary gives (an operator, an output keyword): every row is proven
  /// to be one when the program is built, so nothing is checked here.
  void EmitOperation(Opcode opcode) {
    const uint8_t byte = ByteOf(opcode);
    if (!Take(&byte, 1)) Beyond(&byte, 1);
  }

  /// Emits a one-byte literal (LIT_QUOTED to LIT_CTRL): the opcode as an
  /// instruction byte, `byte` as the data byte it outputs.
  void EmitLiteral(Opcode opcode, uint8_t byte) {
    const InstructionInfo* info = FindInstruction(ByteOf(opcode));
    if (info == nullptr || info->kind != OpcodeClass::LITERAL || opcode == Opcode::LIT_STRING ||
        info->operandBytes != 1) {
      InternalError(8);
    }
    const uint8_t bytes[2] = {ByteOf(opcode), byte};
    if (!Take(bytes, 2)) Beyond(bytes, 1, bytes + 1, 1);
  }

  /// Emits `bytes` as strings of at most 255 bytes each, all full but the
  /// last, the bytes as data; an empty text is one empty string.
  void EmitString(std::string_view bytes);

  /// Emits the narrowest push of the constant `value`, written in hex or in
  /// decimal. Inline: every constant of every expression is pushed here,
  /// and each width's pushes are known when the program is built to take
  /// its operand bytes.
  void EmitPush(uint32_t value, bool hex) {
    const PushWidth& width = PushWidthOf(value);
    const uint8_t bytes[1 + LONGEST_OPERANDS] = {
        ByteOf(hex ? width.hex : width.decimal), static_cast<uint8_t>(value),
        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
        static_cast<uint8_t>(value >> 24)};
    const auto count = static_cast<uint16_t>(1 + width.bytes);
    if (!TakePart(bytes, count)) Beyond(bytes, count);
  }

  /// Emits a whole instruction of another sequence as it stands (its bytes
  /// as instruction bytes).
  void EmitInstruction(std::span<const uint8_t> instruction);

 private:
  explicit CodeEmitter(OutStream& literals) : literals_(&literals) {}
  // Puts `count` bytes into the room when they fit; false, with nothing
  // taken, when they do not (or there is no room: before the pool has
  // storage, or where literal bytes go to an output).
  bool Take(const uint8_t* bytes, size_t count) {
    if (room_.size() - taken_ < count) return false;
    std::memcpy(room_.data() + taken_, bytes, count);
    taken_ += count;
    return true;
  }
  // As `Take`, for the first `count` of the `SIZE` bytes at `bytes`: where
  // the room holds them all, all are copied (a copy whose size is known
  // where it is compiled) and `count` taken; the bytes past `count` lie in
  // room that stays free, for the next bytes to overwrite.
  template <size_t SIZE>
  bool TakePart(const uint8_t (&bytes)[SIZE], size_t count) {
    const size_t room = room_.size() - taken_;
    if (room >= SIZE) {
      std::memcpy(room_.data() + taken_, bytes, SIZE);
    } else if (room >= count) {
      std::memcpy(room_.data() + taken_, bytes, count);
    } else {
      return false;
    }
    taken_ += count;
    return true;
  }
  // Emits the `count` bytes of an instruction, and then `dataCount` data
  // bytes, that did not fit into the room.
  void Beyond(const uint8_t* bytes, uint16_t count, const uint8_t* data = nullptr,
              uint16_t dataCount = 0);
  // Takes the pool's room; counts what was written there and gives it up.
  void OpenRoom();
  void CloseRoom();

  Pool* pool_ = nullptr;
  OutStream* literals_ = nullptr;
  uint16_t count_ = 0;       // bytes of the sequence counted so far, the room's not yet
  std::span<uint8_t> room_;  // the pool's room, reserved while a sequence is emitted,
  size_t taken_ = 0;         // and how much of it is written
};

}  // namespace pincomp

#endif  // PINCOMP_CODE_CODE_EMITTER_H_
