#ifndef PINCOMP_DRIVER_BYTE_PORT_H_
#define PINCOMP_DRIVER_BYTE_PORT_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace pincomp {

/// Where a stream's bytes come from: a file, a pipe, a text in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to `size` bytes into `buffer`; returns how many came, 0 at
  /// the end of the data, or -1 when the read failed.
  virtual ptrdiff_t Read(void* buffer, size_t size) = 0;
};

/// Where a stream's bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Writes the `size` bytes at `bytes`; false when they could not all be
  /// written.
  virtual bool Write(const void* bytes, size_t size) = 0;
  /// True when written text is to appear at once, line by line (a
  /// terminal), instead of a block at a time.
  virtual bool Interactive() const { return false; }
};

/// The bytes of a text in memory, which must outlive the source.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  ptrdiff_t Read(void* buffer, size_t size) override {
    const size_t count = std::min(size, bytes_.size() - taken_);
    if (count > 0) std::memcpy(buffer, bytes_.data() + taken_, count);
    taken_ += count;
    return static_cast<ptrdiff_t>(count);
  }

 private:
  std::string_view bytes_;
  size_t taken_ = 0;
};

/// Collects what is written in memory.
class MemorySink : public ByteSink {
 public:
  bool Write(const void* data, size_t size) override {
    bytes.append(static_cast<const char*>(data), size);
    return true;
  }
  std::string bytes;
};

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_BYTE_PORT_H_
