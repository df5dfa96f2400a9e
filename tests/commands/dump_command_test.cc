#include "commands/dump_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "code/vocabulary.h"
#include "command_test_support.h"
#include "driver/in_stream.h"
#include "driver/text_writer.h"
#include "model/name_table.h"
#include "test_support.h"

namespace pincomp {
namespace {

using Bytes = std::vector<uint8_t>;

// The byte list as the writer makes it, one item at a time: the reference
// that the block writer must match byte for byte.
void PutItemsOneByOne(TextWriter& out, const Bytes& bytes, bool list_start) {
  for (uint8_t byte : bytes) {
    if (!list_start) out.SetBlankPending(true);
    list_start = false;
    const char* name = NameOf(byte, ControlCharNames);
    if (name != nullptr) {
      out.PutText("%s", name);
    } else {
      out.PutText("0x%.2X", byte);
    }
  }
}

void PutBlock(TextWriter& out, const Bytes& bytes, bool list_start) {
  PutByteItems(out, bytes, list_start);
}

// A start of the writer, and where it stands after some items.
struct WriterState {
  int column;
  bool blank;
  bool operator==(const WriterState&) const = default;
};

// Writes each (start, bytes) case after the one before, from its own start
// state, through `put`, into one byte-list output; returns the text and the
// state after each case.
template <typename Put>
std::pair<std::string, std::vector<WriterState>> WriteCases(
    const std::vector<std::pair<WriterState, Bytes>>& cases, bool list_start, Put put,
    StreamMode mode = StreamMode::TEXT) {
  testing::TextOutput output(mode, LineBreak::PLAIN);
  TextWriter& out = output.writer;
  out.SetWrap(true);
  std::vector<WriterState> after;
  for (const auto& [start, bytes] : cases) {
    out.SetColumn(start.column);
    out.SetBlankPending(start.blank);
    put(out, bytes, list_start);
    after.push_back({out.Column(), out.BlankPending()});
  }
  return {output.Bytes(), after};
}

TEST(DumpCommandTest, BlockWriterMatchesTheWriterForEveryByteAtEveryColumn) {
  std::vector<std::pair<WriterState, Bytes>> cases;
  for (int column = 0; column <= TextWriter::WRAP_COLUMN + 4; ++column) {
    for (bool blank : {false, true}) {
      for (int byte = 0; byte < 256; ++byte) {
        cases.push_back({{column, blank}, {static_cast<uint8_t>(byte)}});
        // The byte after another one: the blank that every later item has.
        cases.push_back(
            {{column, blank}, {static_cast<uint8_t>(byte), static_cast<uint8_t>(byte)}});
      }
    }
  }
  // Line ends as the text stream writes them (CR LF), and as a binary one.
  for (StreamMode mode : {StreamMode::TEXT, StreamMode::BINARY}) {
    for (bool list_start : {true, false}) {
      SCOPED_TRACE(list_start ? "at the list's start" : "within the list");
      auto expected = WriteCases(cases, list_start, PutItemsOneByOne, mode);
      auto written = WriteCases(cases, list_start, PutBlock, mode);
      EXPECT_EQ(written.first, expected.first);
      EXPECT_EQ(written.second, expected.second);
    }
  }
}

TEST(DumpCommandTest, BlockWriterMatchesTheWriterOverLongRunsInAnyPieces) {
  Bytes bytes;
  for (int byte = 0; byte < 256; ++byte) bytes.push_back(static_cast<uint8_t>(byte));
  std::mt19937 random(11);
  for (int i = 0; i < 100000; ++i) bytes.push_back(static_cast<uint8_t>(random()));
  auto expected = WriteCases({{{0, false}, bytes}}, true, PutItemsOneByOne);
  // Pieces that end inside and across the writer's own blocks.
  for (size_t piece : {size_t{1}, size_t{7}, size_t{16383}, size_t{16385}, bytes.size()}) {
    SCOPED_TRACE(piece);
    auto written = WriteCases({{{0, false}, bytes}}, true,
                              [piece](TextWriter& out, const Bytes& all, bool start) {
                                for (size_t at = 0; at < all.size(); at += piece) {
                                  size_t count = std::min(piece, all.size() - at);
                                  PutByteItems(out, {all.data() + at, count}, start && at == 0);
                                }
                              });
    EXPECT_EQ(written, expected);
  }
}

TEST(DumpCommandTest, ItemsAreNamesOrHexadecimal) {
  struct {
    uint8_t byte;
    const char* item;
  } cases[] = {
      {0, "NUL"},   {9, "TAB"},     {10, "LF"},    {26, "SUB"},  {27, "ESC"},   {31, "US"},
      {32, "0x20"}, {0x41, "0x41"}, {126, "0x7E"}, {127, "DEL"}, {128, "0x80"}, {255, "0xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(ByteItem(c.byte), c.item) << int{c.byte};
}

// No bytes are no items: the writer's column and pending blank stay as they
// are, at the list's start or within it.
TEST(DumpCommandTest, NothingForNoBytes) {
  for (bool list_start : {true, false}) {
    for (bool blank : {false, true}) {
      auto written = WriteCases({{{5, blank}, {}}}, list_start, PutBlock);
      EXPECT_EQ(written.first, "");
      const std::vector<WriterState> unchanged = {{5, blank}};
      EXPECT_EQ(written.second, unchanged);
    }
  }
}

// What a dump writes, over an input of 100 bytes and over one whose read
// fails after them: the list is the same and ended by its line end, and
// only the failure is reported after it.
TEST(DumpCommandTest, AFailedReadEndsTheListOfTheBytesBefore) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i * 37);
  testing::TextOutput whole(StreamMode::TEXT, LineBreak::PLAIN);
  testing::TextInput input(bytes, StreamMode::BINARY, "in");
  DumpBytes(input.stream, "in", whole.writer);
  const std::string list = whole.Bytes();
  ASSERT_EQ(list.substr(list.size() - 2), "\r\n");

  for (size_t piece : {size_t{1}, size_t{64}, bytes.size()}) {
    SCOPED_TRACE(piece);
    testing::FailingReadSource source(bytes, piece);
    InStream failing(source, StreamMode::BINARY);
    testing::TextOutput output(StreamMode::TEXT, LineBreak::PLAIN);
    ProgramExit exit = testing::ExpectExit([&] { DumpBytes(failing, "in", output.writer); });
    EXPECT_EQ(exit.status, 204);
    EXPECT_EQ(exit.text, "*** Cannot read input file `in'\n");
    EXPECT_EQ(output.Bytes(), list);
  }
}

}  // namespace
}  // namespace pincomp
