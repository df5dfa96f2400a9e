#include "driver/stream.h"

#include <utility>

namespace pincomp {
namespace {

constexpr int CTRL_Z = 26;

}  // namespace

Stream Stream::Borrowed(std::FILE* file, StreamMode mode) {
  Stream stream(file, mode);
  stream.owned_ = false;
  return stream;
}

Stream::Stream(Stream&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      mode_(other.mode_),
      owned_(other.owned_),
      ended_(other.ended_) {}

Stream& Stream::operator=(Stream&& other) noexcept {
  if (this != &other) {
    if (owned_ && file_ != nullptr) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    mode_ = other.mode_;
    owned_ = other.owned_;
    ended_ = other.ended_;
  }
  return *this;
}

Stream::~Stream() {
  if (owned_ && file_ != nullptr) std::fclose(file_);
}

int Stream::GetByte() {
  if (ended_) return EOF;
  int c = std::getc(file_);
  if (mode_ == StreamMode::BINARY) return c;
  if (c == CTRL_Z) {
    ended_ = true;
    return EOF;
  }
  if (c == '\r') {
    int next = std::getc(file_);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, file_);
  }
  return c;
}

size_t Stream::Read(void* buffer, size_t count) {
  if (mode_ == StreamMode::BINARY) return std::fread(buffer, 1, count, file_);
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  for (int c; done < count && (c = GetByte()) != EOF;) bytes[done++] = c;
  return done;
}

bool Stream::ReadFailed() const {
  return !ended_ && std::ferror(file_) != 0;
}

void Stream::PutByte(int byte) {
  if (mode_ == StreamMode::TEXT && byte == '\n') std::putc('\r', file_);
  std::putc(byte, file_);
}

void Stream::Write(const void* bytes, size_t count) {
  if (mode_ == StreamMode::BINARY) {
    std::fwrite(bytes, 1, count, file_);
    return;
  }
  const unsigned char* text = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < count; ++i) PutByte(text[i]);
}

bool Stream::Close() {
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

}  // namespace pincomp
