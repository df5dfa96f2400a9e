#include "code/old_code_converter.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "code/code_cursor.h"
#include "code/code_emitter.h"
#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/failure.h"
#include "model/decl_table.h"
#include "model/pool.h"
#include "model/pool_view.h"

namespace pincomp {
namespace {

// The longest instruction: a string of 255 bytes after its opcode and length.
constexpr size_t LONGEST_INSTRUCTION = 2 + 255;

constexpr int32_t NO_FACTOR = 1;
constexpr int32_t LARGEST_OLD_FACTOR = 255;

[[noreturn]] void DamagedOldCode() {
  Fail(ErrorCode::DAMAGED_OLD_CODE);
}

[[noreturn]] void DamagedNewCode() {
  Fail(ErrorCode::DAMAGED_CODE_FOR_OLD);
}

[[noreturn]] void NotConvertible() {
  Fail(ErrorCode::NOT_CONVERTIBLE);
}

// The little-endian number in `bytes`.
uint32_t LittleEndian(std::span<const uint8_t> bytes) {
  uint32_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

// The little-endian number in `bytes`, sign-extended from their width.
int32_t SignedLittleEndian(std::span<const uint8_t> bytes) {
  uint32_t value = LittleEndian(bytes);
  uint32_t sign = uint32_t{1} << (8 * bytes.size() - 1);
  return static_cast<int32_t>((value ^ sign) - sign);
}

// The bytes of an old position reference's offset: its operands after the
// digit count, if the reference has one.
size_t OldOffsetBytes(const PositionReference& reference) {
  size_t operands = FindInstruction(ByteOf(reference.oldOpcode))->operandBytes;
  return operands - (reference.counted ? 1 : 0);
}

// Emits the current-format expression of an old position reference: the
// parameter `implicitParam` times `factor` plus `offset`, then the
// reference's output with `digits` where it counts them.
void EmitReference(CodeEmitter& out, int implicitParam, const PositionReference& reference,
                   uint32_t factor, uint8_t digits, int32_t offset) {
  if (implicitParam == 0) Fail(ErrorCode::OLD_REFERENCE_WITHOUT_PARAMETER);
  out.Emit(Opcode::PUSH_PARAM, {static_cast<uint8_t>(implicitParam)});
  if (factor != NO_FACTOR) {
    out.EmitPush(factor, false);
    out.Emit(Opcode::MUL);
  }
  if (offset != 0) {
    uint32_t magnitude =
        offset < 0 ? 0u - static_cast<uint32_t>(offset) : static_cast<uint32_t>(offset);
    out.EmitPush(magnitude, false);
    out.Emit(offset < 0 ? Opcode::SUB : Opcode::ADD);
  }
  if (reference.shift != 0) {
    out.EmitPush(reference.shift, false);
    out.Emit(Opcode::SHR);
  }
  if (reference.counted) {
    out.Emit(reference.output, {digits});
  } else {
    out.Emit(reference.output);
  }
}

// Writes the bytes of an old code sequence into its field; the sequence
// may hold 127 bytes with its END, so the field's last byte stays zero.
class OldCodeWriter {
 public:
  explicit OldCodeWriter(std::span<uint8_t, OLD_CODE_FIELD_BYTES> field) : field_(field) {
    std::fill(field_.begin(), field_.end(), uint8_t{0});
  }

  void Put(uint8_t byte) {
    if (count_ + 1 >= OLD_CODE_FIELD_BYTES) {
      Fail(ErrorCode::CODE_TOO_LONG_FOR_OLD);
    }
    field_[count_++] = byte;
  }
  void Put(Opcode opcode) { Put(ByteOf(opcode)); }
  void Put(std::span<const uint8_t> bytes) {
    for (uint8_t byte : bytes) Put(byte);
  }

 private:
  std::span<uint8_t, OLD_CODE_FIELD_BYTES> field_;
  size_t count_ = 0;  // the bytes written
};

// Reads a current-format sequence; a read past its end is damage, since the
// sequence should have ended with END before.
class NewCodeReader {
 public:
  explicit NewCodeReader(std::span<const uint8_t> code) : code_(code) {}

  size_t Position() const { return position_; }
  // The byte `ahead` bytes after the read position.
  uint8_t Peek(size_t ahead = 0) const {
    if (position_ + ahead >= code_.size()) DamagedNewCode();
    return code_[position_ + ahead];
  }
  // The whole instruction at the read position.
  std::span<const uint8_t> Instruction() const {
    size_t length = InstructionLength(code_, position_);
    if (length == 0) DamagedNewCode();
    return code_.subspan(position_, length);
  }
  void Skip(size_t count) { position_ += count; }

 private:
  std::span<const uint8_t> code_;
  size_t position_ = 0;
};

// True for the push of a constant (not of a parameter).
bool IsConstantPush(uint8_t byte) {
  for (const PushWidth& width : PushWidths) {
    if (ByteOf(width.decimal) == byte || ByteOf(width.hex) == byte) return true;
  }
  return false;
}

// Matches a constant push followed by `wanted` (or by SUB where ADD is
// wanted, which negates the constant) and moves past both; without a match
// nothing moves.
bool MatchConstant(NewCodeReader& reader, Opcode wanted, int32_t* value) {
  if (!IsConstantPush(reader.Peek())) return false;
  std::span<const uint8_t> push = reader.Instruction();
  uint8_t following = reader.Peek(push.size());
  bool negated = wanted == Opcode::ADD && following == ByteOf(Opcode::SUB);
  if (following != ByteOf(wanted) && !negated) return false;
  uint32_t constant = LittleEndian(push.subspan(1));
  if (negated) constant = 0u - constant;
  *value = static_cast<int32_t>(constant);
  reader.Skip(push.size() + 1);
  return true;
}

// True when an offset outside the signed range of the old operand would
// change what the reference outputs: the byte above the low one (H) and the
// decimal digits (Dn) depend on the bits that the operand drops, while L,
// LH and HL output only the bits that it keeps.
bool OffsetMustFit(const PositionReference& reference) {
  return reference.shift != 0 || reference.counted;
}

bool FitsSigned(int32_t value, size_t bytes) {
  int32_t limit = int32_t{1} << (8 * bytes - 1);
  return value >= -limit && value < limit;
}

// Turns the expression of a position reference, which begins with the push
// of a parameter at the read position, into the old instructions.
void ConvertReference(NewCodeReader& reader, int implicitParam, OldCodeWriter& writer) {
  std::span<const uint8_t> push = reader.Instruction();
  if (implicitParam == 0 || push[1] != implicitParam) NotConvertible();
  reader.Skip(push.size());
  int32_t factor = NO_FACTOR;
  int32_t offset = 0;
  int32_t shift = 0;
  // Only this order is the shape of a position reference.
  MatchConstant(reader, Opcode::MUL, &factor);
  MatchConstant(reader, Opcode::ADD, &offset);
  MatchConstant(reader, Opcode::SHR, &shift);

  uint8_t output = reader.Peek();
  if (FindInstruction(output) == nullptr) NotConvertible();
  std::span<const uint8_t> outputInstruction = reader.Instruction();
  const PositionReference* reference =
      FindReferenceByOutput(static_cast<Opcode>(output), static_cast<uint32_t>(shift));
  if (reference == nullptr) NotConvertible();
  reader.Skip(outputInstruction.size());
  if (factor < NO_FACTOR || factor > LARGEST_OLD_FACTOR) NotConvertible();
  size_t offsetBytes = OldOffsetBytes(*reference);
  if (OffsetMustFit(*reference) && !FitsSigned(offset, offsetBytes)) NotConvertible();

  if (factor != NO_FACTOR) {
    writer.Put(Opcode::OLD_FACTOR);
    writer.Put(static_cast<uint8_t>(factor));
  }
  writer.Put(reference->oldOpcode);
  if (reference->counted) writer.Put(outputInstruction[1]);
  for (size_t i = 0; i < offsetBytes; ++i) {
    writer.Put(static_cast<uint8_t>(static_cast<uint32_t>(offset) >> (8 * i)));
  }
}

}  // namespace

void OldCodeToNew(CodeCursor source, int implicitParam, CodeEmitter& out, PoolRef* ref) {
  out.Begin(ref);
  // The factor of an old reference applies to the next reference only.
  uint32_t factor = NO_FACTOR;
  size_t at = 0;  // where the instruction being converted begins
  try {
    for (;;) {
      at = source.Offset();
      // The emitted bytes may move the pool, and with it the source: take
      // the instruction out before emitting anything.
      std::span<const uint8_t> rest = source.Rest();
      if (rest.empty()) DamagedOldCode();
      if (rest[0] == ByteOf(Opcode::END)) break;
      const size_t length = InstructionLength(rest, 0);
      if (length == 0) DamagedOldCode();
      std::array<uint8_t, LONGEST_INSTRUCTION> bytes;
      std::copy_n(rest.begin(), length, bytes.begin());
      const std::span<const uint8_t> instruction(bytes.data(), length);
      source.Advance(length);

      const InstructionInfo& info = *FindInstruction(instruction[0]);
      if (info.kind == OpcodeClass::FACTOR) {
        factor = instruction[1];
      } else if (info.kind == OpcodeClass::POSITION) {
        const PositionReference& reference = *FindReferenceByOld(info.opcode);
        // Dn keeps its digit count ahead of the offset.
        const size_t offsetAt = instruction.size() - OldOffsetBytes(reference);
        EmitReference(out, implicitParam, reference, factor, instruction[1],
                      SignedLittleEndian(instruction.subspan(offsetAt)));
        factor = NO_FACTOR;
      } else {
        out.EmitInstruction(instruction);
      }
    }
  } catch (Failure& failure) {
    // The message stays the check's own; the byte that broke it goes with it.
    if (failure.offset < 0) failure.offset = static_cast<long>(at);
    throw;
  }
  out.End(ref);
}

void NewCodeToOld(std::span<const uint8_t> source, int implicitParam,
                  std::span<uint8_t, OLD_CODE_FIELD_BYTES> field) {
  OldCodeWriter writer(field);
  NewCodeReader reader(source);
  size_t item = 0;  // where the item being converted begins
  try {
    for (uint8_t opcode;
         (item = reader.Position(), opcode = reader.Peek()) != ByteOf(Opcode::END);) {
      std::span<const uint8_t> instruction = reader.Instruction();
      switch (FindInstruction(opcode)->kind) {
        case OpcodeClass::POSITION:
        case OpcodeClass::FACTOR:
        case OpcodeClass::LITERAL:
          writer.Put(instruction);
          reader.Skip(instruction.size());
          break;
        case OpcodeClass::PUSH:
          if (opcode != ByteOf(Opcode::PUSH_PARAM)) NotConvertible();
          ConvertReference(reader, implicitParam, writer);
          break;
        case OpcodeClass::REP:
          NotConvertible();
        default:
          // Operators and outputs cannot begin an item.
          DamagedNewCode();
      }
    }
    writer.Put(Opcode::END);
  } catch (Failure& failure) {
    // The message stays the check's own; the item that broke it goes with it.
    if (failure.offset < 0) failure.offset = static_cast<long>(item);
    throw;
  }
}

}  // namespace pincomp
