/*
 * Moves bytes between a C FILE and the program, converting line ends in text mode and leaving
 * binary bytes to stdio. Text reads go through a private block that FillText loads and GetByte,
 * GetLine and PeekLine consume by advancing or inspecting the same two positions, so these calls
 * can be mixed. Text writes collect in a second block unless the file is a terminal, and that
 * block must reach the file before a direct write or the closing. Write errors are not reported at
 * the write; Close collects them from the FILE.
 */
#include "driver/stream.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace pincomp {
namespace {

constexpr int CTRL_Z = 26;

// Bytes that a text stream reads at a time.
constexpr size_t TEXT_READ_BLOCK = 65536;

}  // namespace

// The constructor marks the file as owned, so the flag is cleared afterwards and travels with the
// stream when it is returned.
Stream Stream::Borrowed(std::FILE* file, StreamMode mode) {
  Stream stream(file, mode);
  stream.owned_ = false;
  return stream;
}

// Emptying the source's file pointer keeps its destructor from flushing or closing the file. Its
// positions go to zero because the blocks they refer to have moved away.
Stream::Stream(Stream&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      mode_(other.mode_),
      owned_(other.owned_),
      ended_(other.ended_),
      text_(std::move(other.text_)),
      textBegin_(std::exchange(other.textBegin_, 0)),
      textEnd_(std::exchange(other.textEnd_, 0)),
      gathered_(std::move(other.gathered_)),
      gatheredUsed_(std::exchange(other.gatheredUsed_, 0)),
      gather_(std::exchange(other.gather_, -1)) {}

Stream& Stream::operator=(Stream&& other) noexcept {
  if (this != &other) {
    // The old file gets its gathered text before it is closed and before the block holding that
    // text is replaced.
    if (file_ != nullptr) FlushGathered();
    if (owned_ && file_ != nullptr) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    mode_ = other.mode_;
    owned_ = other.owned_;
    ended_ = other.ended_;
    text_ = std::move(other.text_);
    textBegin_ = std::exchange(other.textBegin_, 0);
    textEnd_ = std::exchange(other.textEnd_, 0);
    gathered_ = std::move(other.gathered_);
    gatheredUsed_ = std::exchange(other.gatheredUsed_, 0);
    gather_ = std::exchange(other.gather_, -1);
  }
  return *this;
}

// What was gathered reaches the file also when the run ends early, so that
// the output holds everything written before the end.
Stream::~Stream() {
  if (file_ != nullptr) FlushGathered();
  if (owned_ && file_ != nullptr) std::fclose(file_);
}

bool Stream::FillText() {
  if (!text_) text_ = std::make_unique_for_overwrite<unsigned char[]>(TEXT_READ_BLOCK);
  // Both positions are reset before the early return, so an ended stream stays empty and later
  // reads come back here to get false again.
  textBegin_ = textEnd_ = 0;
  if (ended_) return false;
  size_t got = std::fread(text_.get(), 1, TEXT_READ_BLOCK, file_);
  // For the bytes "ab", Ctrl-Z, "cd", got becomes 2 and the rest is dropped. A Ctrl-Z at the very
  // start of a block gives 0 and thus false at once.
  if (void* stop = std::memchr(text_.get(), CTRL_Z, got)) {
    got = static_cast<unsigned char*>(stop) - text_.get();
    ended_ = true;
  }
  textEnd_ = got;
  return got > 0;
}

// The block holds the bytes as read; a CR is dropped where it is taken, when
// the byte after it is an LF.
int Stream::GetByte() {
  if (mode_ == StreamMode::BINARY) return std::getc(file_);
  if (textBegin_ == textEnd_ && !FillText()) return EOF;
  int c = text_[textBegin_++];
  if (c != '\r') return c;
  // The CR may be the last byte of the block. It is already saved in c, so the refill may
  // overwrite the block; if nothing follows, the CR is delivered as data.
  if (textBegin_ == textEnd_ && !FillText()) return c;
  if (text_[textBegin_] != '\n') return c;
  ++textBegin_;
  return '\n';
}

size_t Stream::Read(void* buffer, size_t count) {
  if (mode_ == StreamMode::BINARY) return std::fread(buffer, 1, count, file_);
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  // The count is tested before a byte is taken, so none is lost when the buffer is full. A CR LF
  // pair fills one place in the buffer.
  for (int c; done < count && (c = GetByte()) != EOF;)
    bytes[done++] = static_cast<unsigned char>(c);
  return done;
}

// An empty line gives true with an empty string, which sets it apart from the end of the data. A
// last line without an LF is also returned with true, and keeps a CR at its end.
bool Stream::GetLine(std::string* line) {
  line->clear();
  bool any = false;
  if (mode_ == StreamMode::BINARY) {
    for (int c; (c = std::getc(file_)) != EOF;) {
      any = true;
      if (c == '\n') break;
      *line += static_cast<char>(c);
    }
    return any;
  }
  while (textBegin_ < textEnd_ || FillText()) {
    any = true;
    const unsigned char* from = text_.get() + textBegin_;
    size_t available = textEnd_ - textBegin_;
    const void* lf = std::memchr(from, '\n', available);
    size_t part = lf != nullptr ? static_cast<const unsigned char*>(lf) - from : available;
    line->append(reinterpret_cast<const char*>(from), part);
    if (lf != nullptr) {
      textBegin_ += part + 1;
      // The CR of a CR LF pair, which may have come at the end of the
      // block before.
      if (!line->empty() && line->back() == '\r') line->pop_back();
      break;
    }
    textBegin_ = textEnd_;
  }
  return any;
}

// Nothing is consumed here: the view points into the read block and holds only until the next
// refill. For "ab\r\n" the content is 2 bytes and the result 4, the amount to pass to SkipPeeked.
size_t Stream::PeekLine(std::string_view* line) {
  if (mode_ != StreamMode::TEXT) return 0;
  if (textBegin_ == textEnd_ && !FillText()) return 0;
  const char* from = reinterpret_cast<const char*>(text_.get()) + textBegin_;
  const void* lf = std::memchr(from, '\n', textEnd_ - textBegin_);
  if (lf == nullptr) return 0;
  size_t length = static_cast<const char*>(lf) - from;
  size_t content = length > 0 && from[length - 1] == '\r' ? length - 1 : length;
  *line = std::string_view(from, content);
  return length + 1;
}

bool Stream::ReadFailed() const {
  // After a Ctrl-Z the text is complete, so an error flag on the file no longer matters.
  return !ended_ && std::ferror(file_) != 0;
}

bool Stream::Gathers() {
  // The terminal test runs once per opened file. The block must exist whenever gather_ is 1, since
  // the inline writers in the header then store into it without a check.
  if (gather_ < 0) {
    gather_ = isatty(fileno(file_)) ? 0 : 1;
    if (gather_ == 1 && !gathered_) {
      gathered_ = std::make_unique_for_overwrite<char[]>(TEXT_WRITE_BLOCK);
    }
  }
  return gather_ == 1;
}

void Stream::FlushGathered() {
  if (gatheredUsed_ > 0) std::fwrite(gathered_.get(), 1, gatheredUsed_, file_);
  gatheredUsed_ = 0;
}

namespace {

// Appends `count` bytes of text to `block` (of `capacity` bytes, `used` of
// them taken), every LF as CR LF, handing a full block to `file`.
void AppendText(std::FILE* file, char* block, size_t capacity, size_t& used, const char* text,
                size_t count) {
  const char* end = text + count;
  while (text < end) {
    const void* lf = std::memchr(text, '\n', end - text);
    const char* stop = lf != nullptr ? static_cast<const char*>(lf) : end;
    while (text < stop) {
      if (used == capacity) {
        std::fwrite(block, 1, used, file);
        used = 0;
      }
      size_t part = std::min<size_t>(stop - text, capacity - used);
      std::memcpy(block + used, text, part);
      used += part;
      text += part;
    }
    if (lf != nullptr) {
      // The pair needs two free bytes: with 65535 of 65536 used, the block is handed over one byte
      // short and the CR LF starts the next one.
      if (capacity - used < 2) {
        std::fwrite(block, 1, used, file);
        used = 0;
      }
      block[used++] = '\r';
      block[used++] = '\n';
      ++text;
    }
  }
}

}  // namespace

void Stream::PutAnyByte(int byte) {
  // The mode is tested first, so a binary stream neither asks about the terminal nor allocates the
  // block.
  if (mode_ == StreamMode::TEXT && Gathers()) {
    char c = static_cast<char>(byte);
    AppendText(file_, gathered_.get(), TEXT_WRITE_BLOCK, gatheredUsed_, &c, 1);
    return;
  }
  if (mode_ == StreamMode::TEXT && byte == '\n') std::putc('\r', file_);
  std::putc(byte, file_);
}

void Stream::WriteAny(const void* bytes, size_t count) {
  if (mode_ == StreamMode::BINARY) {
    std::fwrite(bytes, 1, count, file_);
    return;
  }
  const char* text = static_cast<const char*>(bytes);
  if (Gathers()) {
    AppendText(file_, gathered_.get(), TEXT_WRITE_BLOCK, gatheredUsed_, text, count);
    return;
  }
  // To a terminal the text goes at once, still handed over in blocks.
  char block[TEXT_WRITE_BLOCK];
  size_t used = 0;
  AppendText(file_, block, sizeof block, used, text, count);
  if (used > 0) std::fwrite(block, 1, used, file_);
}

void Stream::WriteUnchanged(const void* bytes, size_t count) {
  // Text gathered earlier has to go first, or it would land after these bytes.
  FlushGathered();
  std::fwrite(bytes, 1, count, file_);
}

bool Stream::Close() {
  FlushGathered();
  // The error flag of a FILE stays set, so this also catches failures of earlier writes whose
  // results were ignored.
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  // fclose stands first in the condition so that it runs even when ok is already false.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  textBegin_ = textEnd_ = 0;
  ended_ = false;
  // A file assigned later may be of another kind, so the terminal question is asked afresh.
  gather_ = -1;
  return ok;
}

}  // namespace pincomp
