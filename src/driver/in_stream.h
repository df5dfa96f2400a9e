#ifndef PINCOMP_DRIVER_IN_STREAM_H_
#define PINCOMP_DRIVER_IN_STREAM_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "driver/byte_port.h"

namespace pincomp {

/// How a stream treats line ends. A text stream reads CR LF as LF and stops
/// at a Ctrl-Z byte, and writes every LF as CR LF; a binary stream passes
/// every byte unchanged.
enum class StreamMode { BINARY, TEXT };

/// The input of a command: the bytes of a source, read a block at a time,
/// in the program's text or binary mode.
class InStream {
 public:
  InStream(ByteSource& source, StreamMode mode) : source_(source), mode_(mode) {}
  InStream(const InStream&) = delete;
  InStream& operator=(const InStream&) = delete;

  StreamMode Mode() const { return mode_; }

  /// The next byte, or -1 at the end of the data or after a failed read.
  int GetByte();
  /// Reads up to `count` bytes into `buffer`; returns how many came.
  size_t Read(void* buffer, size_t count);
  /// Reads the bytes up to the next LF into `line`, without the LF (and,
  /// in text mode, without the CR of a CR LF), and without a NUL byte and
  /// everything after it; false when not a single byte came. A line that a
  /// failed read cut short comes as far as it was read: ask `ReadFailed`.
  bool GetLine(std::string* line);
  /// A text stream's next line when it lies whole in what the stream has
  /// read ahead: its content (without the LF and a CR before it) in `line`,
  /// and the bytes it takes, its line end included, as the result; 0 when
  /// it does not (or in binary mode), and `GetLine` is to read it.
  size_t PeekLine(std::string_view* line);
  /// Steps over the `count` bytes of a line that `PeekLine` gave.
  void SkipPeeked(size_t count) { begin_ += count; }
  /// True when reading stopped because a read failed.
  bool ReadFailed() const { return failed_; }

 private:
  // Reads the next block into `block_` (in text mode up to a Ctrl-Z);
  // false when nothing more came.
  bool Fill();

  ByteSource& source_;
  const StreamMode mode_;
  bool ended_ = false;   // the data is over: its end, a Ctrl-Z, or a failed read
  bool failed_ = false;  // a read failed; nothing more is read
  std::unique_ptr<unsigned char[]> block_;
  size_t begin_ = 0;  // the next byte to deliver
  size_t end_ = 0;    // the end of what the block holds
};

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_IN_STREAM_H_
