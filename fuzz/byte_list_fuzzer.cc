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
#include <vector>

#include "code/code_compiler.h"
#include "commands/dump_command.h"
#include "commands/undump_command.h"
#include "driver/command_line.h"
#include "driver/line_reader.h"
#include "driver/streams.h"
#include "driver/text_writer.h"
#include "fuzz_harness.h"

using namespace pincomp;

namespace {

// How a run of a command ended, and what it wrote.
struct Outcome {
  bool completed;
  std::string message;
  std::string written;
  bool operator==(const Outcome&) const = default;
};

// Command `command` run by `step` on `input`, writing the scratch file.
Outcome Run(char command, void (*step)(), std::string_view input, StreamMode mode) {
  fuzz::ResetProgram(command);
  InputName = "fuzz.in";
  OutputName = fuzz::ScratchName();
  fuzz::SetInput(input, mode);
  ProgramExit how;
  Outcome outcome;
  outcome.completed = fuzz::Completes(step, &how);
  outcome.message = how.text;
  outcome.written = fuzz::ReadFile(OutputName);
  return outcome;
}

// Command b as the compiler alone would run it: each content line compiled
// with its literal bytes going to the output.
void CompileEachLine() {
  OpenOutput();
  for (const char* first; (first = NextContentLine()) != nullptr;) {
    ScanPtr = first;
    CompileCodeSequence(nullptr);
  }
  CloseInput();
  CloseOutput();
}

// The bytes that the steps below work on, and the lines that they read.
std::string_view step_bytes;
std::vector<std::string> read_lines;

// Command a as the text writer would run it item by item.
void DumpItemByItem() {
  OpenOutput();
  WrapEnabled = true;
  for (size_t i = 0; i < step_bytes.size(); ++i) {
    if (i != 0) BlankPending = true;
    const std::string item(ByteItem(static_cast<uint8_t>(step_bytes[i])));
    PutText("%s", item.c_str());
  }
  EndLine();
  CloseOutput();
}

void ReadLines() {
  while (ReadLine()) read_lines.push_back(LineBuf);
}

// Writes `step_bytes` to a text file in pieces whose sizes the bytes
// themselves choose, by single bytes and by blocks, as the writers do.
void WritePieces() {
  OpenOutput();
  for (size_t at = 0; at < step_bytes.size();) {
    const size_t piece = static_cast<unsigned char>(step_bytes[at]) % 64;
    if (piece == 0) {
      OutFile.PutByte(static_cast<unsigned char>(step_bytes[at]));
      ++at;
    } else {
      const std::string_view part = step_bytes.substr(at, piece);
      OutFile.Write(part);
      at += part.size();
    }
  }
  CloseOutput();
}

// Command b on the dump of `bytes` gives `bytes`; the dump is the one the
// writer makes item by item.
void CheckDumpReadsBack(const std::string& bytes, const char* what) {
  const Outcome dump = Run('a', DumpCommand, bytes, StreamMode::BINARY);
  if (!dump.completed) fuzz::Broken("command a fails", "", dump.message);
  step_bytes = bytes;
  const Outcome itemwise = Run('a', DumpItemByItem, "", StreamMode::BINARY);
  if (itemwise.written != dump.written) {
    fuzz::Broken("command a writes otherwise than item by item", itemwise.written, dump.written);
  }
  const Outcome back = Run('b', UndumpCommand, dump.written, StreamMode::TEXT);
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
  read_lines.clear();
  const Outcome read = Run('b', ReadLines, input, StreamMode::TEXT);
  if (!read.completed) fuzz::Broken("the line reader fails on a text", "", read.message);
  const std::vector<std::string> expected = ExpectedLines(input);
  if (read_lines != expected) {
    std::string want, got;
    for (const std::string& line : expected) want += line + "|\n";
    for (const std::string& line : read_lines) got += line + "|\n";
    fuzz::Broken("the line reader splits a text otherwise than into its lines", want, got);
  }

  std::string turned;
  for (char c : input) turned += c == '\n' ? std::string("\r\n") : std::string(1, c);
  step_bytes = input;
  const Outcome written = Run('a', WritePieces, "", StreamMode::BINARY);
  if (!written.completed) fuzz::Broken("a text file cannot be written", "", written.message);
  if (written.written != turned) {
    fuzz::Broken("text is written otherwise than with its line ends turned", turned,
                 written.written);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  const Outcome undumped = Run('b', UndumpCommand, input, StreamMode::TEXT);
  const Outcome compiled = Run('b', CompileEachLine, input, StreamMode::TEXT);
  if (!(undumped == compiled)) {
    fuzz::Broken("command b differs from the compiler it stands for",
                 compiled.message + compiled.written, undumped.message + undumped.written);
  }
  if (undumped.completed) {
    CheckDumpReadsBack(undumped.written, "a dump of what command b wrote does not read back");
  }
  CheckDumpReadsBack(std::string(input), "a dump of a file does not read back");
  CheckTextStreams(input);
  fuzz::ResetProgram(0);
  return 0;
}
