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
  return Locate(InputName, CurrentCommand->dashIsStdin, stdin);
}

Place OutputPlace() {
  return Locate(OutputName, CurrentCommand->dashIsStdout, stdout);
}

// Opens `place` with `mode_text` ("rb" or "wb"); a standard stream is
// borrowed. The stream is closed when nothing could be opened.
Stream OpenPlace(const Place& place, const char* mode_text, StreamMode mode) {
  if (place.standard != nullptr) return Stream::Borrowed(place.standard, mode);
  std::FILE* file = std::fopen(place.path.c_str(), mode_text);
  return file != nullptr ? Stream(file, mode) : Stream();
}

// The output file that this run opened, as long as it is one that a failed
// write must not leave behind: a parameter file, which the driver would
// later read although it is cut short. Only a regular file opened under its
// name qualifies; devices, pipes and standard output are left alone, and so
// are the outputs of the other commands, whose partial text or bytes stay on
// purpose.
struct RemovableOutput {
  bool removable = false;
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
};

RemovableOutput OpenedOutput;

void NoteOpenedOutput(const Place& place) {
  OpenedOutput = {};
  struct stat info;
  if (!CurrentCommand->dotOutput || place.standard != nullptr) return;
  if (fstat(fileno(OutFile.File()), &info) != 0 || !S_ISREG(info.st_mode)) return;
  OpenedOutput = {true, place.path, info.st_dev, info.st_ino};
}

// Removes the output noted at its opening, provided its name still leads to
// that very file, so that no other file is ever removed.
void RemovePartialOutput() {
  struct stat info;
  if (!OpenedOutput.removable) return;
  if (lstat(OpenedOutput.path.c_str(), &info) == 0 && info.st_dev == OpenedOutput.device &&
      info.st_ino == OpenedOutput.inode) {
    std::remove(OpenedOutput.path.c_str());
  }
  OpenedOutput = {};
}

bool StatOf(const Place& place, struct stat* info) {
  if (place.standard != nullptr) return fstat(fileno(place.standard), info) == 0;
  return stat(place.path.c_str(), info) == 0;
}

}  // namespace

void OpenInput() {
  InFile = OpenPlace(InputPlace(), "rb", CurrentCommand->input);
  if (!InFile.IsOpen()) Fatal(STATUS_USAGE, "Cannot open input file `%s'", InputName.c_str());
}

void OpenOutput() {
  const Place place = OutputPlace();
  OutFile = OpenPlace(place, "wb", CurrentCommand->output);
  if (!OutFile.IsOpen()) Fatal(STATUS_USAGE, "Cannot open output file `%s'", OutputName.c_str());
  NoteOpenedOutput(place);
  ResetWriter();
}

void CloseOutput() {
  if (!OutFile.IsOpen()) return;
  if (!OutFile.Close()) {
    RemovePartialOutput();
    Fatal(STATUS_IO_ERROR, "Cannot write to output file `%s'", OutputName.c_str());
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
