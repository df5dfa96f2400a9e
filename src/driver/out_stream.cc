#include "driver/out_stream.h"

#include <algorithm>
#include <cstring>

#include "driver/memory.h"

namespace pincomp {
namespace {

// Appends `count` bytes of text to `block` (of `capacity` bytes, `used` of
// them taken), every LF as CR LF, handing a full block to `hand`.
template <typename Hand>
void AppendText(Hand hand, char* block, size_t capacity, size_t& used, const char* text,
                size_t count) {
  const char* end = text + count;
  while (text < end) {
    const void* lf = std::memchr(text, '\n', end - text);
    const char* stop = lf != nullptr ? static_cast<const char*>(lf) : end;
    while (text < stop) {
      if (used == capacity) {
        hand(block, used);
        used = 0;
      }
      const size_t part = std::min<size_t>(stop - text, capacity - used);
      std::memcpy(block + used, text, part);
      used += part;
      text += part;
    }
    if (lf != nullptr) {
      if (capacity - used < 2) {
        hand(block, used);
        used = 0;
      }
      block[used++] = '\r';
      block[used++] = '\n';
      ++text;
    }
  }
}

}  // namespace

OutStream::OutStream(ByteSink& sink, StreamMode mode)
    : sink_(sink),
      mode_(mode),
      gathers_(mode == StreamMode::TEXT && !sink.Interactive()),
      block_(NewBuffer<char>(WRITE_BLOCK)) {}

void OutStream::Hand(const void* bytes, size_t count) {
  // After a failed write nothing more is handed over: the sink's output
  // ends where the failure left it.
  if (failed_) return;
  if (count > 0 && !sink_.Write(bytes, count)) failed_ = true;
}

void OutStream::Flush() {
  Hand(block_.get(), used_);
  used_ = 0;
}

void OutStream::PutAnyByte(int byte) {
  const char c = static_cast<char>(byte);
  WriteAny(&c, 1);
}

void OutStream::WriteAny(const void* bytes, size_t count) {
  if (count == 0) return;  // an empty item may come without data
  const auto hand = [this](const char* block, size_t size) { Hand(block, size); };
  const char* text = static_cast<const char*>(bytes);
  if (mode_ == StreamMode::BINARY) {
    if (WRITE_BLOCK - used_ < count) Flush();
    if (count >= WRITE_BLOCK) {
      Hand(text, count);
    } else {
      std::memcpy(block_.get() + used_, text, count);
      used_ += count;
    }
    return;
  }
  AppendText(hand, block_.get(), WRITE_BLOCK, used_, text, count);
  // To a terminal the text goes at once, still handed over in blocks.
  if (!gathers_) Flush();
}

void OutStream::WriteUnchanged(const void* bytes, size_t count) {
  Flush();
  Hand(bytes, count);
}

}  // namespace pincomp
