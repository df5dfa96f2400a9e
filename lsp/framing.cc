#include "framing.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace pincomp::lsp {
namespace {

constexpr std::string_view kLengthHeader = "content-length:";
constexpr size_t kReadSize = 65536;
// No header block of a real client comes near this: a longer one is junk
// and is dropped rather than kept in memory.
constexpr size_t kLongestHeaderBlock = 8192;
// The largest body taken: beyond it, the Content-Length is refused.
constexpr size_t kLargestBody = size_t{1} << 30;

bool SameIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// Where the next "Content-Length:" (in any case) stands in `text` from
// `from` on, or npos.
size_t FindLengthHeader(std::string_view text, size_t from) {
  for (size_t at = from; at + kLengthHeader.size() <= text.size(); ++at) {
    if (SameIgnoringCase(text.substr(at, kLengthHeader.size()), kLengthHeader)) return at;
  }
  return std::string_view::npos;
}

// The Content-Length of a header block (its lines, each ended by CR LF,
// the blank line not included); false when it has none or a bad one.
bool ContentLength(std::string_view block, size_t* length) {
  bool found = false;
  while (!block.empty()) {
    size_t end = block.find("\r\n");
    if (end == std::string_view::npos) end = block.size();
    std::string_view line = block.substr(0, end);
    block.remove_prefix(end == block.size() ? end : end + 2);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    if (!SameIgnoringCase(line.substr(0, colon + 1), kLengthHeader)) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    size_t parsed = 0;
    auto [end_of_number, error] =
        std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (value.empty() || error != std::errc() || end_of_number != value.data() + value.size() ||
        parsed > kLargestBody) {
      return false;
    }
    *length = parsed;
    found = true;
  }
  return found;
}

}  // namespace

bool MessageReader::Fill() {
  if (start_ > 0 && start_ >= pending_.size() / 2) {
    pending_.erase(0, start_);
    start_ = 0;
  }
  const size_t old = pending_.size();
  pending_.resize(old + kReadSize);
  const long got = in_.Read(pending_.data() + old, kReadSize);
  pending_.resize(old + (got > 0 ? static_cast<size_t>(got) : 0));
  return got > 0;
}

MessageReader::Got MessageReader::Next(std::string* body) {
  // The header block ends at the first blank line; line ends before it
  // (after a body that was one byte too short, say) are no part of it.
  while (resync_) {
    const size_t at = FindLengthHeader(pending_, start_);
    if (at != std::string::npos) {
      start_ = at;
      resync_ = false;
    } else {
      // Only the bytes that may begin a header are kept.
      start_ = std::max(start_, pending_.size() - std::min(pending_.size(), kLengthHeader.size()));
      if (!Fill()) return Got::END;
    }
  }
  size_t end;
  for (;;) {
    while (start_ < pending_.size() && (pending_[start_] == '\r' || pending_[start_] == '\n')) {
      ++start_;
    }
    end = pending_.find("\r\n\r\n", start_);
    if (end != std::string::npos) break;
    if (pending_.size() - start_ > kLongestHeaderBlock) {
      ++start_;
      resync_ = true;
      return Got::BAD_HEADER;
    }
    if (!Fill()) return Got::END;
  }
  size_t length = 0;
  if (!ContentLength(std::string_view(pending_.data() + start_, end - start_), &length)) {
    ++start_;
    resync_ = true;
    return Got::BAD_HEADER;
  }
  start_ = end + 4;
  while (pending_.size() - start_ < length) {
    if (!Fill()) return Got::END;
  }
  body->assign(pending_, start_, length);
  start_ += length;
  return Got::MESSAGE;
}

void MessageReader::Recover(const std::string& body) {
  size_t at = FindLengthHeader(body, 0);
  if (at == std::string::npos) {
    // A length only a little too large cuts the next header short: the
    // body ends in its first bytes ("Conte"), and the rest of it follows.
    for (at = body.size() - std::min(body.size(), kLengthHeader.size() - 1); at < body.size();
         ++at) {
      if (SameIgnoringCase(std::string_view(body).substr(at),
                           kLengthHeader.substr(0, body.size() - at)))
        break;
    }
    if (at == body.size()) return;
  }
  pending_.insert(start_, body, at);
}

std::string Frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace pincomp::lsp
