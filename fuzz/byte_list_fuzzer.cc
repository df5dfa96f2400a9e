// Fuzzes command b on any text: its byte lists go through the code-sequence
// compiler with literal bytes straight to the output. Command b must give
// what compiling each content line gives, error and partial output
// included; the bytes it writes, dumped by command a and read back by b,
// are the same bytes; and a dump of the input itself reads back as the
// input.
#include <cstdint>
#include <string>

#include "code/code_compiler.h"
#include "commands/dump_command.h"
#include "commands/undump_command.h"
#include "driver/command_line.h"
#include "driver/line_reader.h"
#include "driver/streams.h"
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

// What command b writes for the dump of `bytes`.
void CheckDumpReadsBack(const std::string& bytes, const char* what) {
  const Outcome dump = Run('a', DumpCommand, bytes, StreamMode::BINARY);
  if (!dump.completed) fuzz::Broken("command a fails", "", dump.message);
  const Outcome back = Run('b', UndumpCommand, dump.written, StreamMode::TEXT);
  if (!back.completed) fuzz::Broken(what, dump.written, back.message);
  if (back.written != bytes) fuzz::Broken(what, bytes, back.written);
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
  fuzz::ResetProgram(0);
  return 0;
}
