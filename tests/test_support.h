#ifndef PINCOMP_TESTS_TEST_SUPPORT_H_
#define PINCOMP_TESTS_TEST_SUPPORT_H_

#include <functional>
#include <memory>
#include <string>

#include "driver/byte_port.h"
#include "driver/failure.h"
#include "driver/in_stream.h"
#include "driver/line_reader.h"
#include "driver/out_stream.h"
#include "driver/text_writer.h"

namespace pincomp {

/// How a step ended with an error, as the program reports it on standard
/// error: its notes and its message, each as a line "*** ...\n", with its
/// status and the line it names.
struct ProgramExit {
  ExitStatus status = STATUS_SUCCESS;
  std::string text;
  long line = 0;
};

namespace testing {

/// Runs `body`, which must end with an error; returns how it ended. Fails
/// the test when `body` returns.
ProgramExit ExpectExit(const std::function<void()>& body);

/// The bytes of `text` as an input stream in `mode`, with a line reader
/// over it that names the input `name`.
class TextInput {
 public:
  explicit TextInput(std::string text, StreamMode mode = StreamMode::TEXT,
                     const std::string& name = "in.txt")
      : bytes_(std::move(text)), source_(bytes_), stream(source_, mode), lines(stream, name) {}
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

 private:
  std::string bytes_;
  MemorySource source_;

 public:
  InStream stream;
  LineReader lines;
};

/// An output stream in memory in `mode`, with a text writer over it that
/// breaks lines as `lineBreak` says.
class TextOutput {
 public:
  explicit TextOutput(StreamMode mode = StreamMode::TEXT,
                      LineBreak lineBreak = LineBreak::CONTINUATION)
      : stream(sink_, mode), writer(stream, lineBreak) {}
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  /// Every byte written so far, with what the stream still gathers.
  std::string Bytes() {
    stream.Flush();
    return sink_.bytes;
  }

 private:
  MemorySink sink_;

 public:
  OutStream stream;
  TextWriter writer;
};

}  // namespace testing
}  // namespace pincomp

#endif  // PINCOMP_TESTS_TEST_SUPPORT_H_
