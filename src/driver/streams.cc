#include "driver/streams.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "driver/command_line.h"
#include "driver/diagnostics.h"
#include "driver/file_names.h"
#include "driver/text_writer.h"

namespace pincomp {

Stream InFile;
Stream OutFile;

namespace {

// How each command reads its input and writes its output, and whether the
// name "-" means a standard stream there.
struct StreamRule {
  char command;
  StreamMode input;
  bool dash_is_stdin;
  StreamMode output;
  bool dash_is_stdout;
};

constexpr StreamRule STREAM_RULES[] = {
    //  input                    output
    {'a', StreamMode::BINARY, false, StreamMode::TEXT, true},
    {'b', StreamMode::TEXT, true, StreamMode::BINARY, false},
    {'c', StreamMode::TEXT, true, StreamMode::BINARY, false},
    {'d', StreamMode::BINARY, false, StreamMode::TEXT, true},
    {'r', StreamMode::BINARY, false, StreamMode::BINARY, false},
    {'T', StreamMode::TEXT, true, StreamMode::TEXT, true},
};

const StreamRule& RuleOf(char command) {
  for (const StreamRule& rule : STREAM_RULES) {
    if (rule.command == command) return rule;
  }
  InternalError(5);
}

// Where a name leads: a standard stream, or a path. The devices NUL and CON
// are this system's null device and terminal; the other reserved names have
// no counterpart here and stay ordinary file names.
struct Place {
  std::FILE* standard;
  std::string path;
};

Place Locate(const std::string& name, bool dash_is_standard, std::FILE* standard) {
  if (dash_is_standard && name == "-") return {standard, {}};
  std::string device;
  if (IsDevice(name, &device)) {
    if (device == "NUL") return {nullptr, "/dev/null"};
    if (device == "CON") return {nullptr, "/dev/tty"};
  }
  return {nullptr, name};
}

Place InputPlace() {
  return Locate(InputName, RuleOf(Command).dash_is_stdin, stdin);
}

Place OutputPlace() {
  return Locate(OutputName, RuleOf(Command).dash_is_stdout, stdout);
}

bool StatOf(const Place& place, struct stat* info) {
  if (place.standard != nullptr) return fstat(fileno(place.standard), info) == 0;
  return stat(place.path.c_str(), info) == 0;
}

}  // namespace

void OpenInput() {
  Place place = InputPlace();
  std::FILE* file =
      place.standard != nullptr ? place.standard : std::fopen(place.path.c_str(), "rb");
  if (file == nullptr) Fatal(1, "Cannot open input file `%s'", InputName.c_str());
  InFile = Stream(file, RuleOf(Command).input);
}

void OpenOutput() {
  Place place = OutputPlace();
  std::FILE* file =
      place.standard != nullptr ? place.standard : std::fopen(place.path.c_str(), "wb");
  if (file == nullptr) Fatal(1, "Cannot open output file `%s'", OutputName.c_str());
  OutFile = Stream(file, RuleOf(Command).output);
  OutColumn = 0;
  BlankPending = false;
  WrapEnabled = false;
}

void CloseOutput() {
  if (!OutFile.IsOpen()) return;
  if (!OutFile.Close()) {
    Fatal(204, "Cannot write to output file `%s'", OutputName.c_str());
  }
}

void CloseInput() {
  if (InFile.IsOpen()) InFile.Close();
}

bool OutputIsInput() {
  struct stat output, input;
  if (!StatOf(OutputPlace(), &output) || !StatOf(InputPlace(), &input)) return false;
  return output.st_dev == input.st_dev && output.st_ino == input.st_ino;
}

}  // namespace pincomp
