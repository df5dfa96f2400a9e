// The framing of messages in process: bytes that arrive in pieces of any
// size, header blocks of every shape, and bodies whose Content-Length is
// wrong.

#include "framing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace pincomp::lsp {
namespace {

// Hands out `bytes` in pieces of at most `piece` bytes a read.
class PieceReader : public Reader {
 public:
  PieceReader(std::string bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  long Read(void* buffer, size_t size) override {
    const size_t count = std::min({size, piece_, bytes_.size() - taken_});
    std::memcpy(buffer, bytes_.data() + taken_, count);
    taken_ += count;
    return static_cast<long>(count);
  }

 private:
  std::string bytes_;
  size_t piece_;
  size_t taken_ = 0;
};

// What the reader makes of `bytes`: each body, "<bad header>" for a
// header block it skipped, in order. A body that is not `{...}` is taken
// back as the server does with a body that does not parse.
std::vector<std::string> Read(const std::string& bytes, size_t piece) {
  PieceReader in(bytes, piece);
  MessageReader reader(in);
  std::vector<std::string> got;
  std::string body;
  for (;;) {
    const MessageReader::Got what = reader.Next(&body);
    if (what == MessageReader::Got::END) return got;
    if (what == MessageReader::Got::BAD_HEADER) {
      got.push_back("<bad header>");
      continue;
    }
    got.push_back(body);
    if (body.empty() || body.front() != '{' || body.back() != '}') reader.Recover(body);
  }
}

TEST(FramingTest, MessagesComeWholeHoweverTheBytesArrive) {
  const std::string two = Frame("{\"a\":1}") + Frame("{\"b\":22}");
  const std::string large = "{" + std::string(200000, 'x') + "}";
  struct {
    const char* label;
    std::string bytes;
    std::vector<std::string> bodies;
  } cases[] = {
      {"two in one read", two, {"{\"a\":1}", "{\"b\":22}"}},
      {"other headers and any case",
       "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-LENGTH:  2 \r\n\r\n{}",
       {"{}"}},
      {"a body larger than a pipe's buffer", Frame(large), {large}},
      {"an empty body", Frame(""), {""}},
      {"the input ends inside a body", "Content-Length: 10\r\n\r\n{}", {}},
      {"the input ends inside a header", "Content-Length: 10\r\n", {}},
  };
  for (const auto& c : cases) {
    for (size_t piece : {size_t{1}, size_t{3}, size_t{65536}}) {
      SCOPED_TRACE(std::string(c.label) + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(Read(c.bytes, piece), c.bodies);
    }
  }
}

TEST(FramingTest, ABadHeaderOrAWrongLengthLosesOnlyItsOwnMessage) {
  const std::string next = Frame("{\"next\":1}");
  struct {
    const char* label;
    std::string bytes;
    std::vector<std::string> got;
  } cases[] = {
      {"no Content-Length", "Content-Type: x\r\n\r\n{}" + next, {"<bad header>", "{\"next\":1}"}},
      {"a length that is no number",
       "Content-Length: ten\r\n\r\n{}" + next,
       {"<bad header>", "{\"next\":1}"}},
      {"a negative length",
       "Content-Length: -2\r\n\r\n{}" + next,
       {"<bad header>", "{\"next\":1}"}},
      {"a header line without a colon",
       "Content-Length 2\r\n\r\n{}" + next,
       {"<bad header>", "{\"next\":1}"}},
      {"a length too small",
       "Content-Length: 3\r\n\r\n{\"a\":1}" + next,
       {"{\"a", "<bad header>", "{\"next\":1}"}},
      {"a length one too small",
       "Content-Length: 6\r\n\r\n{\"a\":1}" + next,
       {"{\"a\":1", "<bad header>", "{\"next\":1}"}},
      {"a length too large swallows the next message, which is read again",
       "Content-Length: 30\r\n\r\n{\"a\":1}" + next + next,
       {"{\"a\":1}" + next.substr(0, 23), "{\"next\":1}", "{\"next\":1}"}},
      {"a length beyond the largest number",
       "Content-Length: 99999999999999999999\r\n\r\n{}" + next,
       {"<bad header>", "{\"next\":1}"}},
      {"junk without a blank line",
       std::string(5000, 'j') + next,
       {"<bad header>", "{\"next\":1}"}},
      {"junk without a blank line, longer than any header block",
       std::string(10000, 'j') + next,
       {"<bad header>", "{\"next\":1}"}},
  };
  for (const auto& c : cases) {
    for (size_t piece : {size_t{1}, size_t{65536}}) {
      SCOPED_TRACE(std::string(c.label) + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(Read(c.bytes, piece), c.got);
    }
  }
}

TEST(FramingTest, ALengthTooLargeByAnyAmountLosesNoFollowingMessage) {
  // The body swallows the first bytes of the next message, from a part of
  // its header's name to more than the whole header; that message is read
  // again from its header.
  const std::string next = Frame("{\"next\":1}");
  for (size_t excess = 1; excess <= 24; ++excess) {
    const std::string bytes =
        "Content-Length: " + std::to_string(7 + excess) + "\r\n\r\n{\"a\":1}" + next + next;
    const std::vector<std::string> got = {"{\"a\":1}" + next.substr(0, excess), "{\"next\":1}",
                                          "{\"next\":1}"};
    for (size_t piece : {size_t{1}, size_t{65536}}) {
      SCOPED_TRACE("too large by " + std::to_string(excess) + ", pieces of " +
                   std::to_string(piece));
      EXPECT_EQ(Read(bytes, piece), got);
    }
  }
}

}  // namespace
}  // namespace pincomp::lsp
