#include "fuzz_harness.h"

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "code/code_cursor.h"
#include "driver/command_line.h"
#include "driver/line_reader.h"
#include "driver/option_scanner.h"
#include "driver/streams.h"
#include "driver/text_writer.h"
#include "model/decl_table.h"
#include "model/dot_file.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/pool.h"
#include "program/command_table.h"

namespace pincomp::fuzz {
namespace {

// The bytes behind the current input stream; fmemopen reads them in place.
std::string input_bytes;

// The in-memory output of `CaptureOutput`.
char* output_buffer = nullptr;
size_t output_size = 0;
std::FILE* output_file = nullptr;

// Closes what an input left open; the standard streams stay open for the
// inputs to come.
void CloseStream(Stream& stream) {
  const std::FILE* file = stream.File();
  if (stream.IsOpen() && file != stdin && file != stdout) stream.Close();
  stream = Stream();
}

void FreeOutput() {
  if (output_file != nullptr && OutFile.IsOpen() && OutFile.File() == output_file) {
    CloseStream(OutFile);
  }
  output_file = nullptr;
  std::free(output_buffer);
  output_buffer = nullptr;
  output_size = 0;
}

void Release(std::string& text) {
  std::string().swap(text);
}

void RemoveScratch() {
  std::remove(ScratchName().c_str());
}

}  // namespace

void ResetProgram(char command, bool oldFormat) {
  FreeOutput();
  CloseStream(InFile);
  CloseStream(OutFile);
  Release(input_bytes);

  Command = 0;
  CurrentCommand = nullptr;
  if (command != 0 && !SelectCommand(command, CommandTable))
    Broken("the harness knows no such command");
  OldFormat = oldFormat;
  Quiet = false;
  Release(InputName);
  Release(OutputName);
  OptionIndex = 0;
  OptionsDone = false;
  ClusterPtr = nullptr;
  SwitchChars = "-/";
  PrintOptionErrors = false;

  LineNo = 0;
  Release(LineBuf);
  ScanPtr = nullptr;
  ResetWriter();

  PoolReset();
  CodeCount = 0;
  std::memset(DotHeader, 0, sizeof DotHeader);
  std::memset(OldDotHeader, 0, sizeof OldDotHeader);
  std::memset(VfPathBlock, 0, sizeof VfPathBlock);
  FileVersion = 0;
  ImplicitParam = 0;
  CodePtr = CodeCursor();
  PendingFactor = 1;
  for (DeclEntry* row = DeclTable; row->name != nullptr; ++row) row->seen = 0;
}

void UseCommand(char command) {
  if (!SelectCommand(command, CommandTable)) Broken("the harness knows no such command");
}

Images TakeImages() {
  auto bytes = [](const void* data, size_t size) {
    return std::string(static_cast<const char*>(data), size);
  };
  return {FileVersion, bytes(DotHeader, sizeof DotHeader),
          bytes(OldDotHeader, sizeof OldDotHeader) + bytes(VfPathBlock, sizeof VfPathBlock),
          Pool != nullptr ? bytes(Pool, PoolUsed) : std::string()};
}

void RestoreImages(const Images& images) {
  FileVersion = images.version;
  std::memcpy(DotHeader, images.header.data(), sizeof DotHeader);
  std::memcpy(OldDotHeader, images.oldHeader.data(), sizeof OldDotHeader);
  std::memcpy(VfPathBlock, images.oldHeader.data() + sizeof OldDotHeader, sizeof VfPathBlock);
  PoolReset();
  PoolAppend(images.pool.data(), static_cast<uint16_t>(images.pool.size()));
}

bool WritesScratch(char command, const std::function<void()>& step, std::string* written,
                   ProgramExit* how) {
  UseCommand(command);
  OutputName = ScratchName();
  std::remove(OutputName.c_str());
  if (!Completes(step, how)) return false;
  *written = ReadFile(OutputName);
  return true;
}

void SetInput(std::string_view bytes, StreamMode mode) {
  CloseStream(InFile);
  input_bytes.assign(bytes);
  std::FILE* file = fmemopen(input_bytes.data(), input_bytes.size(), "rb");
  if (file == nullptr) Broken("the harness cannot open an in-memory input");
  InFile = Stream(file, mode);
  LineNo = 0;
}

void CaptureOutput(StreamMode mode) {
  FreeOutput();
  CloseStream(OutFile);
  output_file = open_memstream(&output_buffer, &output_size);
  if (output_file == nullptr) Broken("the harness cannot open an in-memory output");
  OutFile = Stream(output_file, mode);
  ResetWriter();
}

std::string TakeOutput() {
  if (output_file != nullptr && OutFile.IsOpen() && OutFile.File() == output_file) {
    CloseStream(OutFile);
  }
  output_file = nullptr;
  std::string bytes(output_buffer != nullptr ? output_buffer : "", output_size);
  FreeOutput();
  return bytes;
}

bool Completes(const std::function<void()>& step, ProgramExit* how) {
  try {
    step();
    return true;
  } catch (const ProgramExit& exit) {
    // An internal error is a fault of the program, with one exception that
    // its rules give: an old code field that refers to its position without
    // having a parameter to refer to is reported as internal error 7.
    if (exit.status == 254 && exit.text != "*** Internal error 7\n") {
      Broken("the program reached an internal error", "", exit.text);
    }
    if (how != nullptr) *how = exit;
    return false;
  }
}

const std::string& ScratchName() {
  static const std::string name = [] {
    std::string path = "/dev/shm/pincomp-fuzz-" + std::to_string(getpid()) + ".out";
    std::atexit(RemoveScratch);
    return path;
  }();
  return name;
}

std::string ReadFile(const std::string& name) {
  std::string bytes;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) Broken("the harness cannot read back an output", name);
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) != 0;) bytes.append(chunk, n);
  std::fclose(file);
  return bytes;
}

// `bytes` as readable text: line ends kept, other control bytes and bytes
// beyond ASCII as \xHH.
std::string Readable(std::string_view bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c == '\n' || (c >= ' ' && c < 127 && c != '\\')) {
      text += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      text += escaped;
    }
  }
  return text;
}

void Broken(const char* what, std::string_view expected, std::string_view actual) {
  std::FILE* report = fdopen(dup(2), "w");
  std::fprintf(report, "\n==== broken property: %s\n", what);
  // Long results are shown from a little before their first difference.
  constexpr size_t SHOWN = 400;
  if (expected.size() > SHOWN || actual.size() > SHOWN) {
    size_t first = 0;
    while (first < expected.size() && first < actual.size() && expected[first] == actual[first]) {
      ++first;
    }
    std::fprintf(report, "---- first difference at byte %zu\n", first);
    const size_t from = first > 40 ? first - 40 : 0;
    expected = expected.substr(std::min(from, expected.size()), SHOWN);
    actual = actual.substr(std::min(from, actual.size()), SHOWN);
  }
  std::fprintf(report, "---- expected (%zu bytes):\n%s\n", expected.size(),
               Readable(expected).c_str());
  std::fprintf(report, "---- actual (%zu bytes):\n%s\n", actual.size(), Readable(actual).c_str());
  std::fflush(report);
  std::abort();
}

}  // namespace pincomp::fuzz

// The program writes its logo, usage text and report lines straight to
// standard error; millions of runs would drown libFuzzer's own output, which
// it writes through the stream it took at start-up. Sanitizer reports go to
// the descriptor and stay visible.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // As the program's entry point does: the national case map follows the
  // user's character type.
  std::setlocale(LC_CTYPE, "");
  std::FILE* null_device = std::fopen("/dev/null", "w");
  if (null_device != nullptr) stderr = null_device;
  return 0;
}
