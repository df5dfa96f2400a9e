#include "program/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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
  if (!HasDirectoryPart(name) && IsDevice(name, &device)) {
    if (device == "NUL") return {-1, "/dev/null"};
    if (device == "CON") return {-1, "/dev/tty"};
  }
  return {-1, name};
}

Place InputPlace(const CommandLine& line) {
  return Locate(line.inputPath, line.command->dashIsStdin, STDIN_FILENO);
}

Place OutputPlace(const CommandLine& line) {
  return Locate(line.outputPath, line.command->dashIsStdout, STDOUT_FILENO);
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

// The file that `path` leads to through any symbolic links, in `target`;
// false when the links do not end (a loop).
bool FollowLinks(const std::string& path, std::string* target) {
  constexpr int MAX_LINKS = 40;
  std::string at = path;
  for (int links = 0; links <= MAX_LINKS; ++links) {
    struct stat info;
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *target = at;
      return true;
    }
    char link[PATH_MAX];
    const ssize_t length = readlink(at.c_str(), link, sizeof link);
    if (length < 0 || static_cast<size_t>(length) == sizeof link) return false;
    const std::string_view to(link, static_cast<size_t>(length));
    const size_t slash = at.rfind('/');
    // A relative link is read from the link's own directory.
    at = to.starts_with('/') || slash == std::string::npos
             ? std::string(to)
             : at.substr(0, slash + 1) + std::string(to);
  }
  return false;
}

OutputFile::~OutputFile() {
  if (owned_) close(fd_);
  if (!newPath_.empty()) unlink(newPath_.c_str());
}

bool OutputFile::Open(const CommandLine& line) {
  const Place place = OutputPlace(line);
  parameterFile_ = line.command->dotOutput;
  if (place.standard >= 0) {
    fd_ = place.standard;
    interactive_ = isatty(fd_) != 0;
    return true;
  }
  std::string target;
  if (!FollowLinks(place.path, &target)) return OpenDirect(place.path, place.path);
  struct stat old;
  if (stat(target.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) return OpenDirect(place.path, target);
    // A file that this run may not write is refused, as a direct write
    // would refuse it.
    const int probe = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) return false;
    close(probe);
    if (OpenNew(target, &old)) return true;
  } else if (errno == ENOENT && OpenNew(target, nullptr)) {
    return true;
  }
  return OpenDirect(place.path, target);
}

bool OutputFile::OpenDirect(const std::string& path, const std::string& target) {
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return false;
  owned_ = true;
  interactive_ = isatty(fd_) != 0;
  struct stat info;
  if (parameterFile_ && fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
    removable_ = true;
    target_ = target;
    device_ = info.st_dev;
    inode_ = info.st_ino;
  }
  return true;
}

bool OutputFile::OpenNew(const std::string& target, const struct stat* old) {
  // The new file's name says what it is and whose it is; its last part is
  // made at random, and it is created only where no file of the name
  // exists, so that no link planted in the directory can redirect it.
  constexpr size_t MAX_BASE = 200;
  const size_t slash = target.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (start == target.size()) return false;
  std::string path =
      target.substr(0, start) + "." + target.substr(start, MAX_BASE) + ".pincomp-new-XXXXXX";
  // mkstemp creates the file exclusively, readable and writable by its
  // owner alone.
  const int fd = mkstemp(path.data());
  if (fd < 0) return false;
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  fd_ = fd;
  owned_ = true;
  newPath_ = std::move(path);
  target_ = target;
  if (old != nullptr) {
    mode_ = old->st_mode & 07777;
    keepsOwner_ = true;
    owner_ = old->st_uid;
    group_ = old->st_gid;
  } else {
    // The bits of a plain create of the name.
    const mode_t mask = umask(0);
    umask(mask);
    mode_ = 0666 & ~mask;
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
  if (!newPath_.empty()) {
    // The owner first: a change of owner clears the set-user-ID bits that
    // the mode then restores. A process that may not give the file away
    // keeps at least the group where it may.
    if (keepsOwner_ && fchown(fd_, owner_, group_) != 0) {
      [[maybe_unused]] const int ignored = fchown(fd_, static_cast<uid_t>(-1), group_);
    }
    fchmod(fd_, mode_);
  }
  return close(fd_) == 0;
}

bool OutputFile::Commit() {
  if (newPath_.empty()) return true;
  const bool renamed = rename(newPath_.c_str(), target_.c_str()) == 0;
  if (!renamed) unlink(newPath_.c_str());
  newPath_.clear();
  return renamed;
}

void OutputFile::Discard(bool writeFailed) {
  if (!newPath_.empty()) {
    unlink(newPath_.c_str());
    newPath_.clear();
    return;
  }
  struct stat info;
  if (!removable_ || !writeFailed) return;
  removable_ = false;
  if (lstat(target_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_ &&
      unlink(target_.c_str()) != 0) {
    // A directory that takes no new file lets none be removed either: the
    // file is emptied instead, so that no cut file with a header that
    // looks whole is left to be read.
    [[maybe_unused]] const int ignored = truncate(target_.c_str(), 0);
  }
}

bool OutputIsInput(const CommandLine& line) {
  struct stat output, input;
  if (!StatOf(OutputPlace(line), &output) || !StatOf(InputPlace(line), &input)) return false;
  return output.st_dev == input.st_dev && output.st_ino == input.st_ino;
}

}  // namespace pincomp
