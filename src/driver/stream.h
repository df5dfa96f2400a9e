#ifndef PINCOMP_DRIVER_STREAM_H_
#define PINCOMP_DRIVER_STREAM_H_

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "driver/format.h"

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
  /// Reads the bytes up to the next LF into `line`, without the LF; false
  /// when not a single byte came (the end of the data, or a read error).
  bool GetLine(std::string* line);
  /// A text stream's next line when it lies whole in what the stream has
  /// read ahead: its content (without the LF and a CR before it) in `line`,
  /// and the bytes it takes, its line end included, as the result; 0 when
  /// it does not (or in binary mode), and `GetLine` is to read it.
  size_t PeekLine(std::string_view* line);
  /// Steps over the `count` bytes of a line that `PeekLine` gave.
  void SkipPeeked(size_t count) { textBegin_ += count; }
  /// True when reading stopped for another reason than the end of the data.
  bool ReadFailed() const;

  void PutByte(int byte) {
    // Most bytes of text are no line end and find room where text is
    // gathered: they take it inline, without the general write.
    if (gather_ == 1 && byte != '\n' && gatheredUsed_ < TEXT_WRITE_BLOCK) {
      gathered_[gatheredUsed_++] = static_cast<char>(byte);
      return;
    }
    PutAnyByte(byte);
  }
  void Write(const void* bytes, size_t count) {
    // Most texts are the writer's short items: where text is gathered and
    // they find room, they are copied inline, every LF as CR LF; an item
    // without an LF, as most are, in one piece.
    if (gather_ == 1 && count <= SHORT_TEXT && TEXT_WRITE_BLOCK - gatheredUsed_ >= 2 * count) {
      const char* text = static_cast<const char*>(bytes);
      char* const block = gathered_.get();
      size_t used = gatheredUsed_;
      if (count == 0) return;  // an empty item may come without data
      if (std::memchr(text, '\n', count) == nullptr) {
        std::memcpy(block + used, text, count);
        gatheredUsed_ = used + count;
        return;
      }
      for (size_t i = 0; i < count; ++i) {
        if (text[i] == '\n') block[used++] = '\r';
        block[used++] = text[i];
      }
      gatheredUsed_ = used;
      return;
    }
    WriteAny(bytes, count);
  }
  void Write(std::string_view text) { Write(text.data(), text.size()); }
  /// Writes `word`, which holds no LF, after a blank when `blank` is set, as
  /// `PutByte` and `Write` would. A word needs no line-end conversion, so
  /// where text is gathered and it finds room it is copied in one piece.
  void WriteWord(std::string_view word, bool blank) {
    if (gather_ == 1 && TEXT_WRITE_BLOCK - gatheredUsed_ > word.size()) {
      // The blank is written either way, past the end of what was
      // gathered; without one the word takes its place.
      char* const out = gathered_.get() + gatheredUsed_;
      out[0] = ' ';
      const size_t start = blank ? 1 : 0;
      CopyText(out + start, word);
      gatheredUsed_ += start + word.size();
      return;
    }
    if (blank) PutByte(' ');
    Write(word);
  }
  /// The free room of the block where text is gathered, for a writer that
  /// puts text without an LF there itself; empty when text is not gathered
  /// (to a terminal, in binary mode, or before the first text written has
  /// decided it).
  std::span<char> GatherRoom() {
    if (gather_ != 1) return {};
    return {gathered_.get() + gatheredUsed_, TEXT_WRITE_BLOCK - gatheredUsed_};
  }
  /// Takes the first `count` bytes of the `GatherRoom` as written.
  void TakeGathered(size_t count) { gatheredUsed_ += count; }
  /// What a line end becomes in the file: CR LF for a text stream, LF for
  /// a binary one.
  std::string_view LineEnd() const { return mode_ == StreamMode::TEXT ? "\r\n" : "\n"; }
  /// Writes bytes as they are, in either mode: text whose line ends have
  /// been written as `LineEnd` already, handed to the file in one piece.
  void WriteUnchanged(const void* bytes, size_t count);

  /// Flushes and closes the stream, a borrowed one too; false if any write
  /// failed.
  bool Close();

 private:
  // Bytes that a text write gathers before it hands them to the file, and
  // the longest text that is copied byte by byte.
  static constexpr size_t TEXT_WRITE_BLOCK = 65536;
  static constexpr size_t SHORT_TEXT = 32;

  void PutAnyByte(int byte);
  void WriteAny(const void* bytes, size_t count);
  // Reads the next block of a text stream into `text_`, up to a Ctrl-Z;
  // false when nothing more came.
  bool FillText();
  // True when text written is gathered in `gathered_`: for any file but a
  // terminal, where it is to appear at once.
  bool Gathers();
  // Hands what was gathered to the file.
  void FlushGathered();

  std::FILE* file_ = nullptr;
  StreamMode mode_ = StreamMode::BINARY;
  bool owned_ = false;
  bool ended_ = false;  // a Ctrl-Z ended the text
  // A text stream reads through a block of its own, so that a line is
  // found with one search instead of a call per byte. Unused in binary mode.
  std::unique_ptr<unsigned char[]> text_;
  size_t textBegin_ = 0;  // the next byte to deliver
  size_t textEnd_ = 0;    // the end of what the block holds
  // Text written to a file is gathered with its CR LF line ends and handed
  // over a block at a time, instead of a call to the file per item.
  std::unique_ptr<char[]> gathered_;
  size_t gatheredUsed_ = 0;
  int gather_ = -1;  // -1 until the first text written decides it
};

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_STREAM_H_
