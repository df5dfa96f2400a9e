#ifndef PINCOMP_DRIVER_STREAM_H_
#define PINCOMP_DRIVER_STREAM_H_

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace pincomp {

/// How a stream treats line ends. A text stream reads CR LF as LF and stops
/// at a Ctrl-Z byte, and writes every LF as CR LF; a binary stream passes
/// every byte unchanged.
enum class StreamMode { BINARY, TEXT };

/// A buffered file stream with the program's text and binary modes. It owns
/// the file it opened and closes it when it goes; a standard stream is only
/// borrowed and is closed by an explicit `Close` alone.
class Stream {
 public:
  Stream() = default;
  /// Takes over `file`, which the stream then owns.
  Stream(std::FILE* file, StreamMode mode) : file_(file), mode_(mode), owned_(true) {}
  /// Uses `file` (a standard stream) without owning it.
  static Stream Borrowed(std::FILE* file, StreamMode mode);

  Stream(Stream&& other) noexcept;
  Stream& operator=(Stream&& other) noexcept;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream();

  bool IsOpen() const { return file_ != nullptr; }
  std::FILE* File() const { return file_; }
  StreamMode Mode() const { return mode_; }

  /// The next byte, or EOF at the end of the data or on a read error.
  int GetByte();
  /// Reads up to `count` bytes into `buffer`; returns how many came.
  size_t Read(void* buffer, size_t count);
  /// True when reading stopped for another reason than the end of the data.
  bool ReadFailed() const;

  void PutByte(int byte);
  void Write(const void* bytes, size_t count);
  void Write(std::string_view text) { Write(text.data(), text.size()); }

  /// Flushes and closes the stream, a borrowed one too; false if any write
  /// failed.
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  StreamMode mode_ = StreamMode::BINARY;
  bool owned_ = false;
  bool ended_ = false;  // a Ctrl-Z ended the text
};

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_STREAM_H_
