#include "code/code_emitter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "code/instruction_set.h"
#include "code_bytes.h"
#include "model/pool.h"
#include "test_support.h"

namespace pincomp {
namespace {

using enum Opcode;
using testing::CodeBytes;
using testing::ExpectExit;

// A pool that holds `fill` bytes.
Pool FilledPool(uint16_t fill) {
  Pool pool;
  const std::vector<uint8_t> filler(fill, 0xAA);
  if (fill != 0) pool.Append(filler.data(), fill);
  return pool;
}

std::string Contents(const Pool& pool) {
  return std::string(pool.Bytes().begin(), pool.Bytes().end());
}

// The bytes of the pool after its first `from`.
std::string ContentsFrom(const Pool& pool, size_t from) {
  return Contents(pool).substr(from);
}

TEST(CodeEmitterTest, ACodeSequenceCoversExactlyItsBytes) {
  Pool pool;
  pool.Append("text", 5);
  CodeEmitter emitter(pool);
  EXPECT_FALSE(emitter.LiteralsOnly());
  PoolRef ref{7, 7};
  emitter.Begin(&ref);
  EXPECT_EQ(ref.length, 0);
  EXPECT_EQ(ref.offset, 5);
  emitter.EmitLiteral(LIT_QUOTED, 'A');
  emitter.End(&ref);
  EXPECT_EQ(ref.length, 3);
  EXPECT_EQ(pool.Used(), 8);
  EXPECT_EQ(ContentsFrom(pool, ref.offset), CodeBytes({LIT_QUOTED, 'A', END}).Text());

  // A sequence begun without a ref counts from its own start too.
  emitter.Begin(nullptr);
  PoolRef end{7, 7};
  emitter.End(&end);
  EXPECT_EQ(end.length, 1);
  EXPECT_EQ(end.offset, 7);
  emitter.Begin(nullptr);
  emitter.End(nullptr);
  EXPECT_EQ(pool.Used(), 10);
  EXPECT_EQ(ContentsFrom(pool, 8), CodeBytes({END, END}).Text());
}

TEST(CodeEmitterTest, InstructionsFillThePoolToItsLimitAsSingleBytesWould) {
  // Three-byte instructions after one byte: the pool's steps of 128 fall
  // inside instructions, which then take the room byte by byte.
  Pool pool;
  CodeEmitter emitter(pool);
  PoolRef ref;
  emitter.Begin(&ref);
  emitter.EmitOperation(ADD);
  for (int i = 0; i < 21843; ++i) emitter.Emit(OLD_LH, {0x22, 0x33});
  emitter.EmitLiteral(LIT_HEX, 0x55);
  emitter.Emit(NOT);
  emitter.Emit(NEG);
  emitter.End(&ref);
  EXPECT_EQ(pool.Used(), 65535);
  EXPECT_EQ(pool.Capacity(), 65535);
  EXPECT_EQ(ref.offset, 0);
  EXPECT_EQ(ref.length, 65535);
  const uint8_t* bytes = pool.Data();
  const uint8_t instruction[3] = {ByteOf(OLD_LH), 0x22, 0x33};
  size_t wrong = 0;
  for (size_t i = 1; i < 65530; ++i) {
    if (bytes[i] != instruction[(i - 1) % 3]) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(bytes[0], ByteOf(ADD));
  EXPECT_EQ(ContentsFrom(pool, 65530), CodeBytes({LIT_HEX, 0x55, NOT, NEG, END}).Text());

  ProgramExit exit = ExpectExit([&] {
    emitter.Begin(nullptr);
    emitter.EmitOperation(ADD);
  });
  EXPECT_EQ(exit.status, 204);
  EXPECT_EQ(exit.text, "*** Table overflow\n");
  EXPECT_EQ(pool.Used(), 65535);
}

// An instruction, with its data, goes into the room the pool has only when
// it fits there whole; otherwise it is appended, growing the pool, and
// neither split nor written twice.
TEST(CodeEmitterTest, AnInstructionAndItsDataTakeRoomOnlyWhenBothFit) {
  const uint8_t copied[3] = {ByteOf(OLD_DEC), 2, 0xFE};
  struct {
    const char* label;
    uint16_t fill;  // the pool holds 128, so the room is 128 - fill
    std::function<void(CodeEmitter&)> emit;
    CodeBytes bytes;  // then END
  } cases[] = {
      // clang-format off
      {"a string and its data in a room of 3", 125,
       [](CodeEmitter& e) { e.EmitString("abcd"); },          {LIT_STRING, 4, 'a', 'b', 'c', 'd'}},
      {"a string a byte longer than the room", 124,
       [](CodeEmitter& e) { e.EmitString("abc"); },           {LIT_STRING, 3, 'a', 'b', 'c'}},
      {"a string that fills the room", 125,
       [](CodeEmitter& e) { e.EmitString("a"); },             {LIT_STRING, 1, 'a'}},
      {"a literal in a room of 1", 127,
       [](CodeEmitter& e) { e.EmitLiteral(LIT_OCT, 'q'); },   {LIT_OCT, 'q'}},
      {"a literal that fills the room", 126,
       [](CodeEmitter& e) { e.EmitLiteral(LIT_DEC, 'q'); },   {LIT_DEC, 'q'}},
      {"a push that fills the room", 125,
       [](CodeEmitter& e) { e.EmitPush(0x1234, true); },      {PUSH_W_HEX, 0x34, 0x12}},
      {"a push in a room of 4", 124,
       [](CodeEmitter& e) { e.EmitPush(0x12345678, false); }, {PUSH_L_DEC, 0x78, 0x56, 0x34, 0x12}},
      {"a short push in room for a long one", 123,
       [](CodeEmitter& e) { e.EmitPush(0x12, false); },       {PUSH_B_DEC, 0x12}},
      {"a copied instruction in a room of 2", 126,
       [&](CodeEmitter& e) { e.EmitInstruction(copied); },    {OLD_DEC, 2, 0xFE}},
      {"operands in a room of 1", 127,
       [](CodeEmitter& e) { e.Emit(OLD_FACTOR, {9}); },       {OLD_FACTOR, 9}},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Pool pool = FilledPool(c.fill);
    ASSERT_EQ(pool.Capacity(), 128);
    CodeEmitter emitter(pool);
    PoolRef ref;
    emitter.Begin(&ref);
    c.emit(emitter);
    emitter.End(&ref);
    EXPECT_EQ(ContentsFrom(pool, c.fill), CodeBytes(c.bytes).Add({END}).Text());
    EXPECT_EQ(ref.offset, c.fill);
    EXPECT_EQ(ref.length, c.bytes.size() + 1);
    EXPECT_EQ(pool.Used(), c.fill + c.bytes.size() + 1);
    EXPECT_EQ(pool.Capacity(), pool.Used() <= 128 ? 128 : 256);
  }
}

// One item of a long sequence: what the emitter is asked, and its bytes.
struct Item {
  std::function<void(CodeEmitter&)> emit;
  std::string bytes;
};

// Instructions of one to five bytes, literals and strings with up to six
// data bytes, in a cycle, with operands that differ from one to the next.
Item ItemAt(int i) {
  const auto b = static_cast<uint8_t>(i);
  switch (i % 9) {
    case 0:
      return {[=](CodeEmitter& e) { e.Emit(REP, {b}); }, CodeBytes({REP, b}).Text()};
    case 1:
      return {[](CodeEmitter& e) { e.EmitOperation(MUL); }, CodeBytes({MUL}).Text()};
    case 2:
      return {[=](CodeEmitter& e) {
                e.Emit(OLD_DEC, {b, 2, 3});
              },
              CodeBytes({OLD_DEC, b, 2, 3}).Text()};
    case 3:
      return {[=](CodeEmitter& e) { e.EmitLiteral(LIT_NAMED, b); },
              CodeBytes({LIT_NAMED, b}).Text()};
    case 4: {
      const std::string text(static_cast<size_t>(i % 7), 's');
      return {[=](CodeEmitter& e) { e.EmitString(text); },
              CodeBytes({LIT_STRING, static_cast<int>(text.size())}).Text() + text};
    }
    case 5:
      return {[=](CodeEmitter& e) { e.EmitPush(b, true); }, CodeBytes({PUSH_B_HEX, b}).Text()};
    case 6:
      return {[=](CodeEmitter& e) { e.EmitPush(0x10000u + b, false); },
              CodeBytes({PUSH_L_DEC, b, 0, 1, 0}).Text()};
    case 7: {
      const uint8_t instruction[3] = {ByteOf(OLD_HL), b, 0x80};
      return {[=](CodeEmitter& e) { e.EmitInstruction(instruction); },
              CodeBytes({OLD_HL, b, 0x80}).Text()};
    }
    default:
      return {[=](CodeEmitter& e) {
                e.Emit(PUSH_W_DEC, {b, 1});
              },
              CodeBytes({PUSH_W_DEC, b, 1}).Text()};
  }
}

// What a sequence leaves: the pool's bytes and counts, its length, and how
// it ended.
struct Emitted {
  std::string bytes;
  uint16_t used, capacity, length;
  std::string exit;

  bool operator==(const Emitted&) const = default;
};

// The first `items` items emitted after `fill` bytes, and END, until the
// pool overflows.
Emitted EmitItems(uint16_t fill, int items) {
  Pool pool = FilledPool(fill);
  Emitted emitted{};
  {
    CodeEmitter emitter(pool);
    PoolRef ref;
    emitter.Begin(&ref);
    try {
      for (int i = 0; i < items; ++i) ItemAt(i).emit(emitter);
      emitter.End(&ref);
      emitted.length = ref.length;
    } catch (const Failure& failure) {
      emitted.exit = failure.message;
    }
  }
  emitted.bytes = Contents(pool);
  emitted.used = pool.Used();
  emitted.capacity = pool.Capacity();
  return emitted;
}

// The same bytes appended to the pool one at a time.
Emitted AppendItems(uint16_t fill, int items) {
  Pool pool = FilledPool(fill);
  Emitted appended{};
  std::string bytes;
  for (int i = 0; i < items; ++i) bytes += ItemAt(i).bytes;
  bytes += CodeBytes({END}).Text();
  try {
    for (char byte : bytes) pool.Append(&byte, 1);
    appended.length = static_cast<uint16_t>(bytes.size());
  } catch (const Failure& failure) {
    appended.exit = failure.message;
  }
  appended.bytes = Contents(pool);
  appended.used = pool.Used();
  appended.capacity = pool.Capacity();
  return appended;
}

TEST(CodeEmitterTest, TheRoomTakesWhatTheBytesOneAtATimeWouldTake) {
  // From an empty pool, across the pool's steps of 128, and up to its
  // limit, where "Table overflow" ends both in the same byte.
  for (uint16_t fill : {0, 1, 126, 127, 128, 300, 65400, 65530}) {
    SCOPED_TRACE(fill);
    const Emitted expected = AppendItems(fill, 400);
    EXPECT_EQ(EmitItems(fill, 400), expected);
    EXPECT_EQ(expected.exit, fill < 65400 ? "" : "Table overflow");
  }
}

// Bytes written into the room are counted when the emitter is left in the
// middle of a sequence too, by an error.
TEST(CodeEmitterTest, TheRoomIsCountedHoweverTheSequenceIsLeft) {
  Pool pool = FilledPool(10);
  ProgramExit exit = ExpectExit([&] {
    CodeEmitter emitter(pool);
    emitter.Begin(nullptr);
    emitter.Emit(OLD_LH, {2, 3});
    EXPECT_EQ(pool.Used(), 10);  // counted when the room closes
    Fail(ErrorCode::TABLE_OVERFLOW);
  });
  EXPECT_EQ(exit.text, "*** Table overflow\n");
  EXPECT_EQ(pool.Used(), 13);
  EXPECT_EQ(ContentsFrom(pool, 10), CodeBytes({OLD_LH, 2, 3}).Text());
}

// An instruction that the instruction set does not have, in that form, is
// an internal error: nothing of it reaches the pool, and what came before
// it stays.
TEST(CodeEmitterTest, RefusesInstructionsThatTheInstructionSetDoesNotHave) {
  struct {
    const char* label;
    std::function<void(CodeEmitter&)> emit;
  } cases[] = {
      {"an operand too few",
       [](CodeEmitter& e) {
         e.Emit(OLD_DEC, {1, 2});
       }},
      {"an operand too many", [](CodeEmitter& e) { e.Emit(ADD, {1}); }},
      {"no opcode", [](CodeEmitter& e) { e.Emit(static_cast<Opcode>(0x02)); }},
      {"a string as a one-byte literal", [](CodeEmitter& e) { e.EmitLiteral(LIT_STRING, 'x'); }},
      {"a push as a literal", [](CodeEmitter& e) { e.EmitLiteral(PUSH_B_DEC, 'x'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Pool pool;
    ProgramExit exit = ExpectExit([&] {
      CodeEmitter emitter(pool);
      emitter.Begin(nullptr);
      emitter.EmitLiteral(LIT_CTRL, 7);
      c.emit(emitter);
    });
    EXPECT_EQ(exit.status, 254);
    EXPECT_EQ(exit.text, "*** Internal error 8\n");
    EXPECT_EQ(Contents(pool), CodeBytes({LIT_CTRL, 7}).Text());
  }
}

// Emitters keep a room each: two sequences emitted into two pools at the
// same time stay apart.
TEST(CodeEmitterTest, TwoEmittersKeepTheirSequencesApart) {
  Pool first = FilledPool(126);
  Pool second;
  CodeEmitter one(first);
  CodeEmitter two(second);
  PoolRef firstRef;
  PoolRef secondRef;
  one.Begin(&firstRef);
  two.Begin(&secondRef);
  for (int i = 0; i < 100; ++i) {
    one.EmitLiteral(LIT_HEX, static_cast<uint8_t>(i));
    two.EmitString("xy");
  }
  two.End(&secondRef);
  one.End(&firstRef);
  CodeBytes firstBytes;
  CodeBytes secondBytes;
  for (int i = 0; i < 100; ++i) {
    firstBytes.Add({LIT_HEX, i});
    secondBytes.Add({LIT_STRING, 2, 'x', 'y'});
  }
  EXPECT_EQ(ContentsFrom(first, 126), firstBytes.Add({END}).Text());
  EXPECT_EQ(Contents(second), secondBytes.Add({END}).Text());
  EXPECT_EQ(firstRef.offset, 126);
  EXPECT_EQ(firstRef.length, 201);
  EXPECT_EQ(secondRef.offset, 0);
  EXPECT_EQ(secondRef.length, 401);
}

// For a byte list, only the literal data bytes reach the output, each as it
// comes; the instructions and END are dropped, and a sequence has no bytes
// in a pool.
TEST(CodeEmitterTest, ForAByteListOnlyDataBytesReachTheOutput) {
  testing::TextOutput out(StreamMode::BINARY);
  CodeEmitter emitter = CodeEmitter::LiteralBytesTo(out.stream);
  EXPECT_TRUE(emitter.LiteralsOnly());
  PoolRef ref{7, 7};
  emitter.Begin(&ref);
  EXPECT_EQ(ref.length, 0);
  EXPECT_EQ(ref.offset, 0);
  emitter.EmitLiteral(LIT_HEX, 0x41);
  emitter.Emit(REP, {3});
  emitter.EmitOperation(ADD);
  emitter.EmitString("BC");
  emitter.EmitPush(0x44, false);
  emitter.EmitLiteral(LIT_NAMED, '\n');
  emitter.EmitString(std::string(300, 'x'));
  emitter.EmitString("");
  emitter.End(&ref);
  EXPECT_EQ(out.Bytes(), "ABC\n" + std::string(300, 'x'));
  EXPECT_EQ(ref.length, 0);
  EXPECT_EQ(ref.offset, 0);
}

}  // namespace
}  // namespace pincomp
