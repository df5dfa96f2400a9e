#include "model/pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "code/instruction_set.h"
#include "driver/command_line.h"
#include "driver/diagnostics.h"
#include "test_support.h"

namespace pincomp {
namespace {

using testing::ExpectExit;

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::SelectCommand('c');
    PoolReset();
  }
  void TearDown() override { PoolReset(); }

  // Appends `count` bytes of `fill`.
  static uint16_t Append(uint16_t count, uint8_t fill = 0xAA) {
    std::vector<uint8_t> bytes(count, fill);
    return PoolAppend(bytes.data(), count);
  }
};

TEST_F(PoolTest, GrowsByAtLeast128AndNearTheLimitByTheRequest) {
  struct {
    const char* label;
    std::vector<uint16_t> before;  // appends that set the pool up
    uint16_t used;                 // then: PoolUsed and PoolCapacity
    uint16_t capacity;
    uint16_t count;  // the append under test
    uint16_t capacityAfter;
    bool overflow = false;  // "Table overflow" instead
  } cases[] = {
      {"first byte allocates 128", {}, 0, 0, 1, 128},
      {"nothing appended allocates nothing", {}, 0, 0, 0, 0},
      {"a fitting append keeps the capacity", {100}, 100, 128, 28, 128},
      {"a large append grows by its count", {100}, 100, 128, 300, 428},
      {"a small append grows by 128", {128}, 128, 128, 1, 256},
      {"near the limit the step is the count", {65372, 78, 50}, 65500, 65500, 35, 65535},
      {"the count must fit where 128 does not", {65372, 78}, 65450, 65500, 60, 0, true},
      {"a full pool takes nothing more", {65372, 78, 50, 35}, 65535, 65535, 1, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PoolReset();
    for (uint16_t count : c.before) Append(count);
    ASSERT_EQ(PoolUsed, c.used);
    ASSERT_EQ(PoolCapacity, c.capacity);
    if (c.overflow) {
      ProgramExit exit = ExpectExit([&] { Append(c.count); });
      EXPECT_EQ(exit.status, 204);
      EXPECT_EQ(exit.text, "*** Table overflow\n");
      EXPECT_EQ(PoolUsed, c.used);
      EXPECT_EQ(PoolCapacity, c.capacity);
      continue;
    }
    EXPECT_EQ(Append(c.count, 0x55), c.used);
    EXPECT_EQ(PoolUsed, c.used + c.count);
    EXPECT_EQ(PoolCapacity, c.capacityAfter);
    if (c.count != 0) {
      EXPECT_EQ(Pool[PoolUsed - 1], 0x55);
    }
  }
}

TEST_F(PoolTest, GrowingKeepsTheContents) {
  EXPECT_EQ(PoolAppend("abc", 3), 0);
  EXPECT_EQ(Append(300, 'x'), 3);
  EXPECT_EQ(PoolAppend("def", 4), 303);
  ASSERT_EQ(PoolUsed, 307);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Pool), 3), "abc");
  EXPECT_EQ(Pool[3], 'x');
  EXPECT_EQ(Pool[302], 'x');
  EXPECT_STREQ(reinterpret_cast<char*>(Pool + 303), "def");
}

TEST_F(PoolTest, ACodeSequenceCoversExactlyItsBytes) {
  PoolAppend("text", 5);
  PoolRef ref{7, 7};
  CodeBegin(&ref);
  EXPECT_EQ(ref.length, 0);
  EXPECT_EQ(ref.offset, 5);
  CodeByte(ByteOf(Opcode::LIT_QUOTED));
  DataByte('A');
  CodeEnd(&ref);
  EXPECT_EQ(ref.length, 3);
  EXPECT_EQ(PoolUsed, 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Pool + ref.offset), ref.length), std::string("\x80"
                                                                                             "A\0",
                                                                                             3));

  CodeBegin(nullptr);
  EXPECT_EQ(CodeCount, 0);
  CodeEnd(nullptr);
  EXPECT_EQ(CodeCount, 1);
  EXPECT_EQ(PoolUsed, 9);
}

TEST_F(PoolTest, InstructionsFillThePoolToItsLimitAsSingleBytesWould) {
  // Three-byte instructions after one byte: the pool's steps of 128 fall
  // inside instructions, which then take the room byte by byte.
  PoolRef ref;
  CodeBegin(&ref);
  CodeByte(0x01);
  const uint8_t instruction[3] = {0x11, 0x22, 0x33};
  {
    EmitRoomScope room;
    for (int i = 0; i < 21844; ++i) {
      if (!TakeEmitRoom(instruction, 3)) EmitBeyondRoom(instruction, 3);
    }
    const uint8_t literal[1] = {0x44};
    const uint8_t data[1] = {0x55};
    if (!TakeEmitRoom(literal, 1, data, 1)) EmitBeyondRoom(literal, 1, data, 1);
  }
  EXPECT_EQ(PoolUsed, 65535);
  EXPECT_EQ(CodeCount, 65535);
  EXPECT_EQ(PoolCapacity, 65535);
  size_t wrong = 0;
  for (size_t i = 1; i + 2 < PoolUsed; ++i) {
    if (Pool[i] != instruction[(i - 1) % 3]) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(Pool[65533], 0x44);
  EXPECT_EQ(Pool[65534], 0x55);
  ProgramExit exit = ExpectExit([] { CodeByte(0x00); });
  EXPECT_EQ(exit.status, 204);
  EXPECT_EQ(exit.text, "*** Table overflow\n");
}

TEST_F(PoolTest, AnInstructionAndItsDataTakeRoomOnlyWhenBothFit) {
  Append(125);  // room for three more bytes
  CodeBegin(nullptr);
  const uint8_t head[2] = {0x80, 4};
  const uint8_t data[4] = {'a', 'b', 'c', 'd'};
  EXPECT_FALSE(TakeRoomInPool(head, 2, data, 4));
  EXPECT_EQ(PoolUsed, 125);
  EXPECT_EQ(CodeCount, 0);
  EXPECT_TRUE(TakeRoomInPool(head, 2, data, 1));
  EXPECT_EQ(PoolUsed, 128);
  EXPECT_EQ(CodeCount, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Pool + 125), 3),
            "\x80\x04"
            "a");
}

TEST_F(PoolTest, UnderCommandBOnlyDataBytesReachTheOutput) {
  testing::SelectCommand('b');
  testing::SetOutput(StreamMode::BINARY);
  CodeBegin(nullptr);
  CodeByte(ByteOf(Opcode::LIT_HEX));
  DataByte(0x41);
  CodeEnd(nullptr);
  EXPECT_EQ(testing::TakeOutput(), "A");
  EXPECT_EQ(CodeCount, 0);
  EXPECT_EQ(PoolUsed, 0);
  EXPECT_EQ(PoolCapacity, 0);
  EXPECT_EQ(Pool, nullptr);
}

// What a sequence leaves: the pool's bytes and counts, and how it ended.
struct Emitted {
  std::string bytes;
  uint16_t used, capacity, count;
  std::string exit;

  bool operator==(const Emitted&) const = default;
};

// Emits instructions of one to five bytes, some with data bytes, after
// `fill` bytes, through `emit(bytes, count, data, dataCount)`, until
// `instructions` are emitted or the pool overflows.
template <typename EMIT>
Emitted EmitMany(uint16_t fill, int instructions, EMIT emit) {
  PoolReset();
  std::vector<uint8_t> filler(fill, 0xAA);
  if (fill != 0) PoolAppend(filler.data(), fill);
  CodeBegin(nullptr);
  Emitted emitted{};
  try {
    for (int i = 0; i < instructions; ++i) {
      const uint8_t bytes[5] = {static_cast<uint8_t>(i), 1, 2, 3, 4};
      const uint8_t data[7] = {'a', 'b', 'c', 'd', 'e', 'f', 'g'};
      emit(bytes, static_cast<uint16_t>(1 + i % 5), data, static_cast<uint16_t>(i % 3 * 3));
    }
  } catch (const ProgramExit& exit) {
    emitted.exit = exit.text;
  }
  CloseEmitRoom();
  emitted.bytes.assign(reinterpret_cast<const char*>(Pool), PoolUsed);
  emitted.used = PoolUsed;
  emitted.capacity = PoolCapacity;
  emitted.count = CodeCount;
  return emitted;
}

TEST_F(PoolTest, TheRoomTakesWhatTheBytesOneAtATimeWouldTake) {
  const auto oneAtATime = [](const uint8_t* bytes, uint16_t count, const uint8_t* data,
                             uint16_t dataCount) {
    for (uint16_t i = 0; i < count; ++i) CodeByte(bytes[i]);
    for (uint16_t i = 0; i < dataCount; ++i) DataByte(data[i]);
  };
  const auto throughTheRoom = [](const uint8_t* bytes, uint16_t count, const uint8_t* data,
                                 uint16_t dataCount) {
    if (!OpenRoom.open) OpenEmitRoom();
    if (!TakeEmitRoom(bytes, count, data, dataCount)) {
      EmitBeyondRoom(bytes, count, data, dataCount);
    }
  };
  // From an empty pool, across the pool's steps of 128, and up to its
  // limit, where "Table overflow" ends both in the same byte.
  for (uint16_t fill : {0, 1, 126, 127, 128, 300, 65400, 65530}) {
    SCOPED_TRACE(fill);
    const Emitted expected = EmitMany(fill, 400, oneAtATime);
    EXPECT_EQ(EmitMany(fill, 400, throughTheRoom), expected);
    EXPECT_EQ(expected.exit.empty(), fill < 65400);
  }
}

TEST_F(PoolTest, TheRoomIsCountedHoweverItsScopeIsLeft) {
  Append(10);
  CodeBegin(nullptr);
  const uint8_t bytes[3] = {1, 2, 3};
  try {
    EmitRoomScope room;
    ASSERT_TRUE(TakeEmitRoom(bytes, 3));
    EXPECT_EQ(PoolUsed, 10);  // counted when the room closes
    Fatal(STATUS_INPUT_ERROR, "stop");
  } catch (const ProgramExit&) {
  }
  EXPECT_FALSE(OpenRoom.open);
  EXPECT_EQ(PoolUsed, 13);
  EXPECT_EQ(CodeCount, 3);
  EXPECT_EQ(Pool[12], 3);
  // A closed room takes nothing.
  EXPECT_FALSE(TakeEmitRoom(bytes, 1));
}

TEST_F(PoolTest, UnderCommandBTheRoomStaysClosed) {
  testing::SelectCommand('b');
  testing::SetOutput(StreamMode::BINARY);
  CodeBegin(nullptr);
  EmitRoomScope room;
  const uint8_t code[1] = {ByteOf(Opcode::LIT_HEX)};
  const uint8_t data[2] = {'A', 'B'};
  EXPECT_FALSE(TakeEmitRoom(code, 1, data, 2));
  EmitBeyondRoom(code, 1, data, 2);
  EXPECT_EQ(testing::TakeOutput(), "AB");
  EXPECT_EQ(PoolUsed, 0);
  EXPECT_EQ(Pool, nullptr);
}

}  // namespace
}  // namespace pincomp
