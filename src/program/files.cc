#include "program/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "driver/file_names.h"

namespace pincomp {
namespace {

// Where a name leads: a standard stream (its descriptor), or a path. The
// devices NUL and CON are this system's null device and terminal; the other
// reserved names have no counterpart here and stay ordinary file names.
struct Place {
  int standard = -1;
  std::string path;
};

Place Locate(const std::string& name, bool dash_is_standard, int standard) {
  if (dash_is_standard && name == "-") return {standard, {}};
  std::string device;
  if (IsDevice(name, &device)) {
    if (device == "NUL") return {-1, "/dev/null"};
    if (device == "CON") return {-1, "/dev/tty"};
  }
  return {-1, name};
}

Place InputPlace(const CommandLine& line) {
  return Locate(line.inputName, line.command->dashIsStdin, STDIN_FILENO);
}

Place OutputPlace(const CommandLine& line) {
  return Locate(line.outputName, line.command->dashIsStdout, STDOUT_FILENO);
}

bool StatOf(const Place& place, struct stat* info) {
  if (place.standard >= 0) return fstat(place.standard, info) == 0;
  return stat(place.path.c_str(), info) == 0;
}

}  // namespace

InputFile::~InputFile() {
  if (owned_) close(fd_);
}

bool InputFile::Open(const CommandLine& line) {
  const Place place = InputPlace(line);
  if (place.standard >= 0) {
    fd_ = place.standard;
    return true;
  }
  fd_ = open(place.path.c_str(), O_RDONLY);
  owned_ = fd_ >= 0;
  return owned_;
}

long InputFile::Read(void* buffer, size_t size) {
  for (;;) {
    const ssize_t got = read(fd_, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -1;
  }
}

OutputFile::~OutputFile() {
  if (owned_) close(fd_);
}

bool OutputFile::Open(const CommandLine& line) {
  const Place place = OutputPlace(line);
  if (place.standard >= 0) {
    fd_ = place.standard;
  } else {
    fd_ = open(place.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd_ < 0) return false;
    owned_ = true;
  }
  interactive_ = isatty(fd_) != 0;
  struct stat info;
  if (line.command->dotOutput && owned_ && fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
    removable_ = true;
    path_ = place.path;
    device_ = info.st_dev;
    inode_ = info.st_ino;
  }
  return true;
}

void OutputFile::UseStandardOutput() {
  fd_ = STDOUT_FILENO;
  interactive_ = isatty(fd_) != 0;
}

bool OutputFile::Write(const void* bytes, size_t size) {
  const char* data = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t done = write(fd_, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

bool OutputFile::Close() {
  if (!owned_) return true;
  owned_ = false;
  return close(fd_) == 0;
}

void OutputFile::RemovePartial() {
  struct stat info;
  if (!removable_) return;
  removable_ = false;
  if (lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) {
    std::remove(path_.c_str());
  }
}

bool OutputIsInput(const CommandLine& line) {
  struct stat output, input;
  if (!StatOf(OutputPlace(line), &output) || !StatOf(InputPlace(line), &input)) return false;
  return output.st_dev == input.st_dev && output.st_ino == input.st_ino;
}

}  // namespace pincomp
