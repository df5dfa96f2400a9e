#ifndef PINCOMP_DRIVER_OUT_STREAM_H_
#define PINCOMP_DRIVER_OUT_STREAM_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "driver/byte_port.h"
#include "driver/format.h"
#include "driver/in_stream.h"

namespace pincomp {

/// The output of a command: bytes handed to a sink a block at a time, in
/// the program's text or binary mode. What was written before the stream
/// goes reaches the sink, also when a command ends early.
class OutStream {
 public:
  OutStream(ByteSink& sink, StreamMode mode);
  OutStream(const OutStream&) = delete;
  OutStream& operator=(const OutStream&) = delete;
  ~OutStream() { Flush(); }

  StreamMode Mode() const { return mode_; }

  void PutByte(int byte) {
    // Most bytes of text are no line end and find room where text is
    // gathered: they take it inline, without the general write.
    if (gathers_ && byte != '\n' && used_ < WRITE_BLOCK) {
      block_[used_++] = static_cast<char>(byte);
      return;
    }
    PutAnyByte(byte);
  }
  void Write(const void* bytes, size_t count) {
    // Most texts are the writer's short items: where text is gathered and
    // they find room, they are copied inline, every LF as CR LF; an item
    // without an LF, as most are, in one piece.
    if (gathers_ && count <= SHORT_TEXT && WRITE_BLOCK - used_ >= 2 * count) {
      const char* text = static_cast<const char*>(bytes);
      char* const block = block_.get();
      size_t used = used_;
      if (count == 0) return;  // an empty item may come without data
      if (std::memchr(text, '\n', count) == nullptr) {
        std::memcpy(block + used, text, count);
        used_ = used + count;
        return;
      }
      for (size_t i = 0; i < count; ++i) {
        if (text[i] == '\n') block[used++] = '\r';
        block[used++] = text[i];
      }
      used_ = used;
      return;
    }
    WriteAny(bytes, count);
  }
  void Write(std::string_view text) { Write(text.data(), text.size()); }
  /// Writes `word`, which holds no LF, after a blank when `blank` is set, as
  /// `PutByte` and `Write` would. A word needs no line-end conversion, so
  /// where text is gathered and it finds room it is copied in one piece.
  void WriteWord(std::string_view word, bool blank) {
    if (gathers_ && WRITE_BLOCK - used_ > word.size()) {
      // The blank is written either way, past the end of what was
      // gathered; without one the word takes its place.
      char* const out = block_.get() + used_;
      out[0] = ' ';
      const size_t start = blank ? 1 : 0;
      CopyText(out + start, word);
      used_ += start + word.size();
      return;
    }
    if (blank) PutByte(' ');
    Write(word);
  }
  /// The free space of the block where text is gathered, for a writer that
  /// puts text without an LF there itself; empty when text is not gathered
  /// (to a terminal, or in binary mode).
  std::span<char> GatherSpace() {
    if (!gathers_) return {};
    return {block_.get() + used_, WRITE_BLOCK - used_};
  }
  /// Takes the first `count` bytes of the `GatherSpace` as written.
  void TakeGathered(size_t count) { used_ += count; }
  /// What a line end becomes in the output: CR LF for a text stream, LF for
  /// a binary one.
  std::string_view LineEnd() const { return mode_ == StreamMode::TEXT ? "\r\n" : "\n"; }
  /// Writes bytes as they are, in either mode: text whose line ends have
  /// been written as `LineEnd` already, handed over in one piece.
  void WriteUnchanged(const void* bytes, size_t count);

  /// Hands everything written so far to the sink.
  void Flush();
  /// True when a write to the sink failed; from then on the stream hands
  /// nothing more to the sink, and a command that writes much stops.
  bool WriteFailed() const { return failed_; }

 private:
  // Bytes that are gathered before they are handed to the sink, and the
  // longest text that is copied byte by byte.
  static constexpr size_t WRITE_BLOCK = 65536;
  static constexpr size_t SHORT_TEXT = 32;

  void PutAnyByte(int byte);
  void WriteAny(const void* bytes, size_t count);
  void Hand(const void* bytes, size_t count);

  ByteSink& sink_;
  const StreamMode mode_;
  // Text to a sink that is not interactive is gathered with its CR LF line
  // ends; binary bytes are gathered as they are; text to a terminal is
  // handed over at once.
  const bool gathers_;
  std::unique_ptr<char[]> block_;
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_OUT_STREAM_H_
