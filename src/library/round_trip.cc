// The round trip of code sequences: each line compiled, printed, converted
// and printed again (command T).
#include <string>
#include <utility>

#include "commands/test_command.h"
#include "driver/in_stream.h"
#include "driver/line_reader.h"
#include "driver/text_writer.h"
#include "library/library_edge.h"
#include "model/pool.h"
#include "pincomp/pincomp.h"

namespace pincomp {

struct RoundTrip::State {
  bool oldFormat;
  Pool pool;
  int32_t lines = 0;  // lines read by the calls before
};

RoundTrip::RoundTrip(bool oldFormat) : state_(std::make_unique<State>(State{oldFormat, {}})) {}
RoundTrip::~RoundTrip() = default;

Diagnostic RoundTrip::Run(Reader& in, Writer& out, const Names& names) {
  return Writing(out, StreamMode::TEXT, names, [&](OutStream& stream) {
    ReaderSource source(in);
    InStream text(source, StreamMode::TEXT);
    LineReader lines(text, names.input);
    for (int32_t line = 0; line < state_->lines; ++line) lines.CountLine();
    TextWriter printed(stream, LineBreak::CONTINUATION);
    try {
      RunTestCommand(lines, printed, state_->pool, state_->oldFormat);
    } catch (...) {
      state_->lines = lines.LineNo();
      throw;
    }
    // The last line asked for was the end of the input.
    state_->lines = lines.LineNo() - 1;
  });
}

Diagnostic RoundTrip::Lines(std::string_view text, std::string* printed) {
  StringReader reader(text);
  StringWriter writer;
  Diagnostic result = Run(reader, writer);
  printed->append(writer.bytes);
  return result;
}

}  // namespace pincomp
