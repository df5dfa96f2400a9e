// Fuzzes command b on any text: its byte lists go through the code-sequence
// compiler with literal bytes straight to the output. Command b must give
// what compiling each content line gives, error and partial output
// included; the bytes it writes, dumped by command a and read back by b,
// are the same bytes; and a dump of the input itself reads back as the
// input and is what the text writer makes of its items one by one. The
// text streams underneath are checked against their rules directly: the
// lines read are the text's lines, and text written is the text with every
// line end turned.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "code/code_compiler.h"
#include "code/code_emitter.h"
#include "commands/dump_command.h"
#include "driver/byte_port.h"
#include "driver/in_stream.h"
#include "driver/line_reader.h"
#include "driver/out_stream.h"
#include "driver/text_writer.h"
#include "fuzz_harness.h"
#include "pincomp/pincomp.h"

using namespace pincomp;

namespace {

// The names of the input and of the output.
const Names NAMES{"fuzz.in", "fuzz.out"};

// How a run of a command ended, and what it wrote.
struct Outcome {
  bool completed;
  std::string message;
  std::string written;
  bool operator==(const Outcome&) const = default;
};

Outcome OutcomeOf(const Diagnostic& how, std::string written) {
  return {fuzz::Succeeded(how), fuzz::Report(how), std::move(written)};
}

// Command a on `bytes`.
Outcome Dumped(std::string_view bytes) {
  StringReader in(bytes);
  StringWriter out;
  const Diagnostic how = Dump(in, out, NAMES);
  return OutcomeOf(how, std::move(out.bytes));
}

// Command b on `text`.
Outcome Undumped(std::string_view text) {
  StringReader in(text);
  StringWriter out;
  const Diagnostic how = Undump(in, out, NAMES);
  return OutcomeOf(how, std::move(out.bytes));
}

// Command b as the compiler alone would run it: each content line compiled
// with its literal bytes going to the output.
Outcome CompiledEachLine(std::string_view text) {
  MemorySink written;
  const Diagnostic how = fuzz::Run([&] {
    MemorySource source(text);
    InStream in(source, StreamMode::TEXT);
    LineReader lines(in, NAMES.input);
    OutStream out(written, StreamMode::BINARY);
    CodeEmitter literals = CodeEmitter::LiteralBytesTo(out);
    for (const char* first; (first = lines.NextContentLine()) != nullptr;) {
      lines.SetScan(first);
      CompileCodeSequence({lines, literals, 0}, nullptr);
    }
  });
  return OutcomeOf(how, std::move(written.bytes));
}

// Command a as the text writer would run it item by item.
std::string DumpedItemByItem(std::string_view bytes) {
  MemorySink written;
  {
    OutStream out(written, StreamMode::TEXT);
    TextWriter writer(out, LineBreak::PLAIN);
    writer.SetWrap(true);
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (i != 0) writer.SetBlankPending(true);
      const std::string item(ByteItem(static_cast<uint8_t>(bytes[i])));
      writer.PutText("%s", item.c_str());
    }
    writer.EndLine();
  }
  return written.bytes;
}

// The lines that the line reader reads from `text`.
std::vector<std::string> ReadLines(std::string_view text) {
  std::vector<std::string> read;
  const Diagnostic how = fuzz::Run([&] {
    MemorySource source(text);
    InStream in(source, StreamMode::TEXT);
    LineReader lines(in, NAMES.input);
    while (lines.ReadLine()) read.push_back(lines.Line());
  });
  fuzz::Require(how, "the line reader fails on a text");
  return read;
}

// Writes `bytes` to a text stream in pieces whose sizes the bytes
// themselves choose, by single bytes and by blocks, as the writers do.
std::string WrittenInPieces(std::string_view bytes) {
  MemorySink written;
  {
    OutStream out(written, StreamMode::TEXT);
    for (size_t at = 0; at < bytes.size();) {
      const size_t piece = static_cast<unsigned char>(bytes[at]) % 64;
      if (piece == 0) {
        out.PutByte(static_cast<unsigned char>(bytes[at]));
        ++at;
      } else {
        const std::string_view part = bytes.substr(at, piece);
        out.Write(part);
        at += part.size();
      }
    }
  }
  return written.bytes;
}

// Command b on the dump of `bytes` gives `bytes`; the dump is the one the
// writer makes item by item.
void CheckDumpReadsBack(const std::string& bytes, const char* what) {
  const Outcome dump = Dumped(bytes);
  if (!dump.completed) fuzz::Broken("command a fails", "", dump.message);
  const std::string itemwise = DumpedItemByItem(bytes);
  if (itemwise != dump.written) {
    fuzz::Broken("command a writes otherwise than item by item", itemwise, dump.written);
  }
  const Outcome back = Undumped(dump.written);
  if (!back.completed) fuzz::Broken(what, dump.written, back.message);
  if (back.written != bytes) fuzz::Broken(what, bytes, back.written);
}

// The lines of `text` as a text stream and the line reader give them: the
// data ends at a Ctrl-Z, a CR right before an LF is dropped, every LF ends
// a line (the last line needs none), and a line's content ends at its first
// zero byte.
std::vector<std::string> ExpectedLines(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') {
      lines.push_back(line.substr(0, line.find('\0')));
      line.clear();
      open = false;
    } else {
      line += text[i];
      open = true;
    }
  }
  if (open) lines.push_back(line.substr(0, line.find('\0')));
  return lines;
}

void CheckTextStreams(std::string_view input) {
  const std::vector<std::string> read = ReadLines(input);
  const std::vector<std::string> expected = ExpectedLines(input);
  if (read != expected) {
    std::string want, got;
    for (const std::string& line : expected) want += line + "|\n";
    for (const std::string& line : read) got += line + "|\n";
    fuzz::Broken("the line reader splits a text otherwise than into its lines", want, got);
  }

  std::string turned;
  for (char c : input) turned += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string written = WrittenInPieces(input);
  if (written != turned) {
    fuzz::Broken("text is written otherwise than with its line ends turned", turned, written);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  const Outcome undumped = Undumped(input);
  const Outcome compiled = CompiledEachLine(input);
  if (!(undumped == compiled)) {
    fuzz::Broken("command b differs from the compiler it stands for",
                 compiled.message + compiled.written, undumped.message + undumped.written);
  }
  if (undumped.completed) {
    CheckDumpReadsBack(undumped.written, "a dump of what command b wrote does not read back");
  }
  CheckDumpReadsBack(std::string(input), "a dump of a file does not read back");
  CheckTextStreams(input);
  return 0;
}
