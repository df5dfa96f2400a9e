#include "driver/in_stream.h"

#include <algorithm>
#include <cstring>

#include "driver/memory.h"

namespace pincomp {
namespace {

constexpr int CTRL_Z = 26;

// Bytes that a stream reads at a time.
constexpr size_t READ_BLOCK = 65536;

}  // namespace

bool InStream::Fill() {
  if (!block_) block_ = NewBuffer<unsigned char>(READ_BLOCK);
  begin_ = end_ = 0;
  if (ended_) return false;
  const ptrdiff_t got = source_.Read(block_.get(), READ_BLOCK);
  if (got <= 0) {
    ended_ = true;
    failed_ = got < 0;
    return false;
  }
  size_t size = static_cast<size_t>(got);
  if (mode_ == StreamMode::TEXT) {
    if (void* stop = std::memchr(block_.get(), CTRL_Z, size)) {
      size = static_cast<unsigned char*>(stop) - block_.get();
      ended_ = true;
    }
  }
  end_ = size;
  return size > 0;
}

// The block holds the bytes as read; in text mode a CR is dropped where it
// is taken, when the byte after it is an LF.
int InStream::GetByte() {
  if (begin_ == end_ && !Fill()) return -1;
  const int c = block_[begin_++];
  if (c != '\r' || mode_ == StreamMode::BINARY) return c;
  if (begin_ == end_ && !Fill()) return c;
  if (block_[begin_] != '\n') return c;
  ++begin_;
  return '\n';
}

size_t InStream::Read(void* buffer, size_t count) {
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  if (mode_ == StreamMode::TEXT) {
    for (int c; done < count && (c = GetByte()) >= 0;)
      bytes[done++] = static_cast<unsigned char>(c);
    return done;
  }
  while (done < count && (begin_ < end_ || Fill())) {
    const size_t part = std::min(count - done, end_ - begin_);
    std::memcpy(bytes + done, block_.get() + begin_, part);
    begin_ += part;
    done += part;
  }
  return done;
}

bool InStream::GetLine(std::string* line) {
  line->clear();
  bool any = false;
  // After a NUL byte the rest of the line is only looked through for its
  // end, so that a line of any length costs no more memory than its
  // content before the NUL.
  bool cut = false;
  while (begin_ < end_ || Fill()) {
    any = true;
    const unsigned char* from = block_.get() + begin_;
    const size_t available = end_ - begin_;
    const void* lf = std::memchr(from, '\n', available);
    const size_t part = lf != nullptr ? static_cast<const unsigned char*>(lf) - from : available;
    if (!cut) {
      const void* nul = std::memchr(from, '\0', part);
      cut = nul != nullptr;
      const size_t kept = cut ? static_cast<const unsigned char*>(nul) - from : part;
      line->append(reinterpret_cast<const char*>(from), kept);
    }
    if (lf != nullptr) {
      begin_ += part + 1;
      // The CR of a CR LF pair, which may have come at the end of the
      // block before.
      if (mode_ == StreamMode::TEXT && !cut && !line->empty() && line->back() == '\r') {
        line->pop_back();
      }
      break;
    }
    begin_ = end_;
  }
  return any;
}

size_t InStream::PeekLine(std::string_view* line) {
  if (mode_ != StreamMode::TEXT) return 0;
  if (begin_ == end_ && !Fill()) return 0;
  const char* from = reinterpret_cast<const char*>(block_.get()) + begin_;
  const void* lf = std::memchr(from, '\n', end_ - begin_);
  if (lf == nullptr) return 0;
  const size_t length = static_cast<const char*>(lf) - from;
  const size_t content = length > 0 && from[length - 1] == '\r' ? length - 1 : length;
  *line = std::string_view(from, content);
  return length + 1;
}

}  // namespace pincomp
