// The byte lists: a file's bytes as items (Dump), and items back into
// bytes (Undump).
#include <string>
#include <utility>

#include "commands/dump_command.h"
#include "commands/undump_command.h"
#include "driver/in_stream.h"
#include "driver/line_reader.h"
#include "driver/text_writer.h"
#include "library/library_edge.h"
#include "pincomp/pincomp.h"

namespace pincomp {

Diagnostic Dump(Reader& in, Writer& out, const Names& names) {
  return Writing(out, StreamMode::TEXT, names, [&](OutStream& stream) {
    ReaderSource source(in);
    InStream bytes(source, StreamMode::BINARY);
    TextWriter text(stream, LineBreak::PLAIN);
    DumpBytes(bytes, names.input, text);
  });
}

Diagnostic Undump(Reader& in, Writer& out, const Names& names) {
  return Writing(out, StreamMode::BINARY, names, [&](OutStream& stream) {
    ReaderSource source(in);
    InStream text(source, StreamMode::TEXT);
    LineReader lines(text, names.input);
    UndumpLines(lines, stream);
  });
}

}  // namespace pincomp
