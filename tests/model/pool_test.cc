#include "model/pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "test_support.h"

namespace pincomp {
namespace {

using testing::ExpectExit;

// Appends `count` bytes of `fill` to `pool`.
uint16_t AppendFill(Pool& pool, uint16_t count, uint8_t fill = 0xAA) {
  std::vector<uint8_t> bytes(count, fill);
  return pool.Append(bytes.data(), count);
}

std::string Contents(const Pool& pool) {
  return std::string(pool.Bytes().begin(), pool.Bytes().end());
}

TEST(PoolTest, GrowsByAtLeast128AndNearTheLimitByTheRequest) {
  struct {
    const char* label;
    std::vector<uint16_t> before;  // appends that set the pool up
    uint16_t used;                 // then: Used and Capacity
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
    Pool pool;
    for (uint16_t count : c.before) AppendFill(pool, count);
    ASSERT_EQ(pool.Used(), c.used);
    ASSERT_EQ(pool.Capacity(), c.capacity);
    if (c.overflow) {
      ProgramExit exit = ExpectExit([&] { AppendFill(pool, c.count); });
      EXPECT_EQ(exit.status, 204);
      EXPECT_EQ(exit.text, "*** Table overflow\n");
      EXPECT_EQ(pool.Used(), c.used);
      EXPECT_EQ(pool.Capacity(), c.capacity);
      continue;
    }
    EXPECT_EQ(AppendFill(pool, c.count, 0x55), c.used);
    EXPECT_EQ(pool.Used(), c.used + c.count);
    EXPECT_EQ(pool.Capacity(), c.capacityAfter);
    if (c.count != 0) {
      EXPECT_EQ(pool.Data()[pool.Used() - 1], 0x55);
    }
  }
}

TEST(PoolTest, GrowingKeepsTheContents) {
  Pool pool;
  EXPECT_EQ(pool.Append("abc", 3), 0);
  EXPECT_EQ(AppendFill(pool, 300, 'x'), 3);
  EXPECT_EQ(pool.Append("def", 4), 303);
  ASSERT_EQ(pool.Used(), 307);
  EXPECT_EQ(Contents(pool), "abc" + std::string(300, 'x') + std::string("def\0", 4));
}

TEST(PoolTest, RefillReplacesTheContentsByAFullPoolOfTheSize) {
  Pool pool;
  AppendFill(pool, 200);
  const std::span<uint8_t> bytes = pool.Refill(5);
  ASSERT_EQ(bytes.size(), 5u);
  std::copy_n("fresh", 5, bytes.data());
  EXPECT_EQ(pool.Used(), 5);
  EXPECT_EQ(pool.Capacity(), 5);
  EXPECT_EQ(Contents(pool), "fresh");
  // A full pool grows from there as any other.
  EXPECT_EQ(pool.Append("!", 1), 5);
  EXPECT_EQ(pool.Capacity(), 133);
  EXPECT_EQ(Contents(pool), "fresh!");

  pool.Reset();
  EXPECT_EQ(pool.Used(), 0);
  EXPECT_EQ(pool.Capacity(), 0);
  EXPECT_EQ(pool.Data(), nullptr);
}

// Each pool is its own: two of them grow and hold their bytes apart, and a
// copy is a pool of its own with the same bytes and the same growth ahead.
TEST(PoolTest, PoolsAndTheirCopiesAreIndependent) {
  Pool first;
  Pool second;
  first.Append("one", 3);
  AppendFill(second, 300, 'b');
  first.Append("two", 3);
  EXPECT_EQ(Contents(first), "onetwo");
  EXPECT_EQ(first.Capacity(), 128);
  EXPECT_EQ(Contents(second), std::string(300, 'b'));
  EXPECT_EQ(second.Capacity(), 300);

  Pool copy = first;
  EXPECT_NE(copy.Data(), first.Data());
  EXPECT_EQ(Contents(copy), "onetwo");
  EXPECT_EQ(copy.Capacity(), 128);
  copy.Append("+copy", 5);
  copy.ValueToEdit({3, 0})[0] = 'O';
  first.Append("+first", 6);
  EXPECT_EQ(Contents(copy), "Onetwo+copy");
  EXPECT_EQ(Contents(first), "onetwo+first");

  // Assignment replaces what the pool held; a copy of an empty pool has no
  // storage either.
  copy = second;
  EXPECT_EQ(Contents(copy), std::string(300, 'b'));
  EXPECT_EQ(copy.Capacity(), 300);
  copy.Append("!", 1);
  EXPECT_EQ(copy.Capacity(), 428);
  EXPECT_EQ(second.Used(), 300);
  const Pool& same = copy;
  copy = same;
  EXPECT_EQ(Contents(copy), std::string(300, 'b') + "!");
  const Pool empty;
  copy = empty;
  EXPECT_EQ(copy.Used(), 0);
  EXPECT_EQ(copy.Capacity(), 0);
  EXPECT_EQ(copy.Data(), nullptr);
  EXPECT_EQ(Pool(empty).Data(), nullptr);
}

// A pool hands its bytes over when it is moved and is then empty, and
// usable again.
TEST(PoolTest, APoolMovedFromIsEmpty) {
  Pool first;
  first.Append("moved", 5);
  Pool second = std::move(first);
  EXPECT_EQ(Contents(second), "moved");
  EXPECT_EQ(first.Used(), 0);  // NOLINT(bugprone-use-after-move): what a move leaves
  EXPECT_EQ(first.Capacity(), 0);
  EXPECT_EQ(first.Data(), nullptr);
  first.Append("again", 5);
  EXPECT_EQ(Contents(first), "again");
  Pool third;
  third = std::move(second);
  EXPECT_EQ(Contents(third), "moved");
  EXPECT_EQ(second.Used(), 0);  // NOLINT(bugprone-use-after-move)
}

// The room past the last byte is handed out as one span of what the pool
// holds before it grows; only what was reserved can be committed, and
// anything else that changes the pool takes the reservation back.
TEST(PoolTest, TheRoomIsCommittedOnlyAsFarAsItWasReserved) {
  Pool pool;
  EXPECT_TRUE(pool.Reserve(10).empty()) << "no storage, no room";
  pool.Append("ab", 2);
  std::span<uint8_t> room = pool.Reserve(200);
  ASSERT_EQ(room.size(), 126u) << "the capacity of 128 less the 2 bytes in use";
  EXPECT_EQ(pool.Reserve(5).size(), 5u);
  room = pool.Reserve(3);
  std::copy_n("cde", 3, room.data());
  pool.Commit(2);
  EXPECT_EQ(Contents(pool), "abcd");
  EXPECT_EQ(pool.Capacity(), 128);

  struct {
    const char* label;
    uint16_t reserve;
    bool appendBetween;
    uint16_t commit;
  } refused[] = {
      {"one byte more than reserved", 4, false, 5},
      {"nothing reserved", 0, false, 1},
      {"an append in between", 4, true, 1},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.label);
    Pool other = pool;
    other.Reserve(c.reserve);
    if (c.appendBetween) other.Append("!", 1);
    const uint16_t used = other.Used();
    ProgramExit exit = ExpectExit([&] { other.Commit(c.commit); });
    EXPECT_EQ(exit.status, 254);
    EXPECT_EQ(exit.text, "*** Internal error 12\n");
    EXPECT_EQ(other.Used(), used);
  }
  // A commit gives up the rest of the room.
  pool.Reserve(4);
  pool.Commit(0);
  ExpectExit([&] { pool.Commit(1); });
}

// A value is handed out for editing only where it lies inside the bytes in
// use.
TEST(PoolTest, AValueToEditLiesInsideTheBytesInUse) {
  Pool pool;
  EXPECT_TRUE(pool.ValueToEdit({1, 0}).empty());
  pool.Append("text", 5);
  EXPECT_EQ(pool.ValueToEdit({5, 0}).size(), 5u);
  EXPECT_EQ(pool.ValueToEdit({2, 3}).size(), 2u);
  EXPECT_TRUE(pool.ValueToEdit({3, 3}).empty());
  EXPECT_TRUE(pool.ValueToEdit({1, 65535}).empty());
}

}  // namespace
}  // namespace pincomp
