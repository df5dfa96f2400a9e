#include "program/files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

namespace {

// The descriptors of this process that a path may name, by the names that
// this system gives them; "/dev/fd/" and the like are followed by a number.
struct DescriptorName {
  std::string_view name;
  int descriptor;  // -1: a number follows
};
// clang-format off
constexpr DescriptorName DESCRIPTOR_NAMES[] = {
    {"/dev/stdin",            STDIN_FILENO},
    {"/dev/stdout",           STDOUT_FILENO},
    {"/dev/stderr",           STDERR_FILENO},
    {"/dev/fd/",              -1},
    {"/proc/self/fd/",        -1},
    {"/proc/thread-self/fd/", -1},
};
// clang-format on

// The open descriptor of this process that `path` names, or -1.
int DescriptorNamed(std::string_view path) {
  constexpr size_t MAX_DIGITS = 9;
  // The process's own directory of /proc by its number is /proc/self.
  constexpr std::string_view PROC = "/proc/";
  if (path.starts_with(PROC) && path.size() > PROC.size() && path[PROC.size()] >= '0' &&
      path[PROC.size()] <= '9') {
    const std::string own = std::string(PROC) + std::to_string(getpid()) + "/fd/";
    if (path.starts_with(own))
      return DescriptorNamed("/proc/self/fd/" + std::string(path.substr(own.size())));
  }
  for (const DescriptorName& row : DESCRIPTOR_NAMES) {
    if (row.descriptor >= 0) {
      if (path == row.name) return row.descriptor;
      continue;
    }
    if (!path.starts_with(row.name)) continue;
    const std::string_view digits = path.substr(row.name.size());
    if (digits.empty() || digits.size() > MAX_DIGITS) continue;
    int descriptor = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return -1;
      descriptor = descriptor * 10 + (c - '0');
    }
    return descriptor;
  }
  return -1;
}

// Where an output path leads: a directory (its descriptor, owned unless it
// is AT_FDCWD, and its path as walked), the name in it and what that name
// holds; or an open descriptor of the process that the path names.
struct Destination {
  int directory = AT_FDCWD;
  std::string directoryPath;
  std::string base;
  bool exists = false;
  struct stat found {};
  int descriptor = -1;
};

void EnterDirectory(Destination& to, int directory, std::string path) {
  if (to.directory >= 0) close(to.directory);
  to.directory = directory;
  to.directoryPath = std::move(path);
}

// True when a link that `link` describes, standing in the directory that
// `directory` describes, may be followed: as the kernel's protection of
// links does, a link in a sticky directory that others may write is
// followed only when it is the runner's own or the directory owner's.
bool MayFollow(const struct stat& directory, const struct stat& link) {
  constexpr mode_t SHARED = S_ISVTX | S_IWOTH;
  if ((directory.st_mode & SHARED) != SHARED) return true;
  return link.st_uid == geteuid() || link.st_uid == directory.st_uid;
}

// Walks `path` one name at a time from the working directory (or the root),
// following symbolic links where `MayFollow` lets it, and leaves in `to`
// where it leads; false when it leads nowhere that an output may be (a
// missing directory, a link that may not be followed, a loop of links).
// One walk of `Walk`: the names left to walk and the links followed so far.
class PathWalk {
 public:
  PathWalk(const std::string& path, Destination& to) : left_(path), to_(to) {}

  // What one step of the walk came to.
  enum class Step { GO_ON, FOUND, FAILED, NOT_A_DIRECTORY };

  // Walks one name of what is left.
  Step Next() {
    if (left_.starts_with('/')) {
      const Step root = FromRoot();
      if (root != Step::GO_ON) return root;
    }
    const size_t slash = left_.find('/');
    const bool last = slash == std::string::npos;
    const std::string part = left_.substr(0, slash);
    std::string rest;
    if (!last) {
      const size_t next = left_.find_first_not_of('/', slash);
      if (next != std::string::npos) rest = left_.substr(next);
      const Step into = IntoDirectory(part, rest);
      if (into != Step::NOT_A_DIRECTORY) return into;
    }
    return AtName(part, rest, last);
  }

 private:
  static constexpr int MAX_LINKS = 40;

  // An absolute path: the walk starts again at the root.
  Step FromRoot() {
    to_.descriptor = DescriptorNamed(left_);
    if (to_.descriptor >= 0) return Step::FOUND;
    const int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return Step::FAILED;
    EnterDirectory(to_, root, "/");
    directoryKnown_ = false;
    const size_t start = left_.find_first_not_of('/');
    left_.erase(0, start == std::string::npos ? left_.size() : start);
    return Step::GO_ON;
  }

  // A name that a slash follows: a directory to enter, unless it is a link.
  Step IntoDirectory(const std::string& part, std::string& rest) {
    if (part == ".") {
      left_ = std::move(rest);
      return Step::GO_ON;
    }
    const int sub =
        openat(to_.directory, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub >= 0) {
      EnterDirectory(to_, sub, to_.directoryPath + part + "/");
      directoryKnown_ = false;
      left_ = std::move(rest);
      return Step::GO_ON;
    }
    // A link opens as none of a directory.
    if (errno != ENOTDIR && errno != ELOOP) return Step::FAILED;
    return Step::NOT_A_DIRECTORY;
  }

  // The last name (a name followed by a slash must be a directory), or a
  // link on the way.
  Step AtName(const std::string& part, const std::string& rest, bool last) {
    if (part.empty()) return Step::FAILED;
    struct stat info;
    if (fstatat(to_.directory, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (!last || errno != ENOENT) return Step::FAILED;
      to_.base = part;
      return Step::FOUND;
    }
    if (!S_ISLNK(info.st_mode)) {
      if (!last) return Step::FAILED;
      to_.base = part;
      to_.exists = true;
      to_.found = info;
      return Step::FOUND;
    }
    return FollowLink(part, rest, last, info);
  }

  // Goes on where the link `part` leads, where it may be followed.
  Step FollowLink(const std::string& part, const std::string& rest, bool last,
                  const struct stat& info) {
    if (++links_ > MAX_LINKS) return Step::FAILED;
    if (!directoryKnown_) {
      if (fstatat(to_.directory, "", &directory_, AT_EMPTY_PATH) != 0) return Step::FAILED;
      directoryKnown_ = true;
    }
    if (!MayFollow(directory_, info)) return Step::FAILED;
    char target[PATH_MAX];
    const ssize_t length = readlinkat(to_.directory, part.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) == sizeof target) return Step::FAILED;
    // A relative link is read from the link's own directory, where the
    // walk stands.
    left_.assign(target, static_cast<size_t>(length));
    if (!last) left_ += "/" + rest;
    return Step::GO_ON;
  }

  std::string left_;
  Destination& to_;
  int links_ = 0;
  bool directoryKnown_ = false;
  struct stat directory_ {};
};

bool Walk(const std::string& path, Destination& to) {
  PathWalk walk(path, to);
  for (;;) {
    const PathWalk::Step step = walk.Next();
    if (step != PathWalk::Step::GO_ON) return step == PathWalk::Step::FOUND;
  }
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A name for a new file beside `base`, in `name`: it says what it is and
// whose it is. Unless `plain`, its last part is made at random, so that
// nobody can know it in advance; a plain name serves where the file is
// linked to it (which no file or link of the name can redirect, and which
// then fails). False when no random bytes came.
bool NameBeside(const std::string& base, bool plain, char (&name)[NAME_MAX + 1]) {
  constexpr size_t MAX_BASE = 200;
  constexpr std::string_view MARK = ".pincomp-new";
  constexpr std::string_view LETTERS =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr size_t RANDOM_LETTERS = 12;
  std::string made(1, '.');
  made.append(base, 0, MAX_BASE);
  made += MARK;
  if (!plain) {
    unsigned char random[RANDOM_LETTERS];
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
      return false;
    }
    made += '-';
    for (const unsigned char byte : random) made += LETTERS[byte % LETTERS.size()];
  }
  std::memcpy(name, made.c_str(), made.size() + 1);
  return true;
}

// Links the unnamed file open as `fd` into `directory` as `name`; false,
// with errno set, when that failed.
bool LinkUnnamed(int fd, int directory, const char* name) {
  char own[32];
  std::snprintf(own, sizeof own, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, own, directory, name, AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  // Without /proc, a process that may do it links the descriptor itself.
  return linkat(fd, "", directory, name, AT_EMPTY_PATH) == 0;
}

// Copies every extended attribute of the file at `path`, its access control
// list among them, onto the file open as `fd`, as far as this process may
// set them.
void CopyAttributes(const std::string& path, int fd) {
  std::string names(1024, '\0');
  ssize_t length = llistxattr(path.c_str(), names.data(), names.size());
  if (length < 0 && errno == ERANGE) {
    length = llistxattr(path.c_str(), nullptr, 0);
    if (length <= 0) return;
    names.resize(static_cast<size_t>(length));
    length = llistxattr(path.c_str(), names.data(), names.size());
  }
  if (length <= 0) return;
  std::string value(4096, '\0');
  for (size_t at = 0; at < static_cast<size_t>(length);) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    ssize_t size = lgetxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0 && errno == ERANGE) {
      size = lgetxattr(path.c_str(), name, nullptr, 0);
      if (size < 0) continue;
      value.resize(static_cast<size_t>(size));
      size = lgetxattr(path.c_str(), name, value.data(), value.size());
    }
    if (size >= 0) fsetxattr(fd, name, value.data(), static_cast<size_t>(size), 0);
  }
}

}  // namespace

OutputFile::~OutputFile() {
  if (way_ != Way::STANDARD && fd_ >= 0) close(fd_);
  if (way_ == Way::NAMED && pending_.name[0] != '\0') unlinkat(directory_, pending_.name, 0);
  removal_.reset();
  if (directory_ >= 0) close(directory_);
}

bool OutputFile::Open(const CommandLine& line) {
  const Place place = OutputPlace(line);
  parameterFile_ = line.command->dotOutput;
  if (place.standard >= 0) {
    UseStandardOutput();
    return true;
  }
  Destination to;
  const bool walked = Walk(place.path, to);
  directory_ = to.directory;
  directoryPath_ = std::move(to.directoryPath);
  if (!walked) return false;
  if (to.descriptor >= 0) {
    // An open descriptor that can take writes, written as it stands.
    const int flags = fcntl(to.descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return false;
    fd_ = to.descriptor;
    interactive_ = isatty(fd_) != 0;
    return true;
  }
  base_ = std::move(to.base);
  found_ = to.exists;
  old_ = to.found;
  return OpenFound();
}

bool OutputFile::OpenFound() {
  if (found_ && !S_ISREG(old_.st_mode)) return OpenDirect();
  // A file that this run may not write is refused, as a direct write
  // would refuse it.
  if (found_ && faccessat(directory_, base_.c_str(), W_OK, AT_EACCESS) != 0) return false;
  // A new file without a name gets one only when it is complete, so that
  // nothing of it stays after any end of the run. A new name gets the bits
  // of a plain create from the system itself.
  fd_ = openat(directory_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, found_ ? 0600 : 0666);
  if (fd_ >= 0) {
    way_ = Way::UNNAMED;
    return true;
  }
  // A file system without such files takes a new file under a name of its
  // own.
  if ((errno == EOPNOTSUPP || errno == EISDIR) && OpenNamed()) return true;
  // Only a directory that this user may not write sends a regular file to
  // the direct write; any other failure to make the new file refuses the
  // output.
  if (found_ && (errno == EACCES || errno == EPERM)) return OpenDirect();
  return false;
}

bool OutputFile::OpenDirect() {
  fd_ = openat(directory_, base_.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd_ < 0) return false;
  way_ = Way::DIRECT;
  interactive_ = isatty(fd_) != 0;
  // The identity of the regular file opened, so that no other is removed.
  found_ = fstat(fd_, &old_) == 0 && S_ISREG(old_.st_mode);
  return true;
}

bool OutputFile::OpenNamed() {
  constexpr int ATTEMPTS = 100;
  // The file is made and its removal armed with no signal in between.
  const SignalsHeld held;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    if (!NameBeside(base_, false, pending_.name)) return false;
    // Created only where no file of the name exists, readable by its owner
    // alone until it is complete, so that no link planted in the directory
    // can redirect it.
    fd_ = openat(directory_, pending_.name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 0600);
    if (fd_ >= 0) {
      way_ = Way::NAMED;
      pending_.directory = directory_;
      removal_.emplace(pending_);
      return true;
    }
    if (errno != EEXIST) break;
  }
  const int error = errno;
  pending_.name[0] = '\0';
  errno = error;
  return false;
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
    if (done <= 0) {
      writeFailed_ = true;
      return false;
    }
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

void OutputFile::CarryOver() {
  if (found_) {
    // The owner and group first, since a change of them clears the set-ID
    // bits; a process that may not give the file away keeps at least the
    // group where it may. Then the attributes and the access list, and last
    // the bits, which must agree with the list's mask as they did before.
    const bool same = fchown(fd_, old_.st_uid, old_.st_gid) == 0;
    if (!same) {
      [[maybe_unused]] const int ignored = fchown(fd_, static_cast<uid_t>(-1), old_.st_gid);
    }
    CopyAttributes(directoryPath_ + base_, fd_);
    // Set-ID bits only where the new file has the old one's owner and group.
    fchmod(fd_, old_.st_mode & (same ? 07777 : 01777));
  } else if (way_ == Way::NAMED) {
    // The bits of a plain create of the name.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
  }
}

bool OutputFile::CloseDescriptor() {
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  return closed;
}

bool OutputFile::Close() {
  switch (way_) {
    case Way::STANDARD:
      return true;
    case Way::DIRECT:
      return CloseDescriptor();
    case Way::UNNAMED:
      // Kept open: the file is linked through its descriptor.
      CarryOver();
      return true;
    case Way::NAMED:
      CarryOver();
      return CloseDescriptor();
  }
  return true;
}

bool OutputFile::NameUnchanged() const {
  struct stat now;
  return fstatat(directory_, base_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, old_);
}

OutputFile::Commitment OutputFile::Replace() {
  // The names are exchanged and the old file then removed, so that the name
  // always holds a whole file. (An exchange also spares the file system the
  // forced write that some do before a rename over a file.)
  const char* waiting = pending_.name;
  if (renameat2(directory_, waiting, directory_, base_.c_str(), RENAME_EXCHANGE) == 0) {
    unlinkat(directory_, waiting, 0);
    return Commitment::DONE;
  }
  Commitment failed = errno == ENOENT ? Commitment::NAME_CHANGED : Commitment::FAILED;
  // A file system that cannot exchange names renames over the name.
  if ((errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) &&
      renameat(directory_, waiting, directory_, base_.c_str()) == 0) {
    return Commitment::DONE;
  }
  unlinkat(directory_, waiting, 0);
  return failed;
}

OutputFile::Commitment OutputFile::CommitUnnamed() {
  if (!found_) {
    // A link fails where a file of the name has come meanwhile. Once it is
    // made, the name holds the whole new file, whatever ends the run.
    if (!LinkUnnamed(fd_, directory_, base_.c_str())) {
      const Commitment failed = errno == EEXIST ? Commitment::NAME_CHANGED : Commitment::FAILED;
      CloseDescriptor();
      return failed;
    }
    if (!CloseDescriptor()) {
      unlinkat(directory_, base_.c_str(), 0);
      return Commitment::FAILED;
    }
    return Commitment::DONE;
  }
  if (!NameUnchanged()) {
    CloseDescriptor();
    return Commitment::NAME_CHANGED;
  }
  // The old file is held open while its name is removed, so that the
  // system frees it only afterwards, when no name is left to it: the
  // removal is then quick.
  const int previous = openat(directory_, base_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  const Commitment done = LinkAndReplace();
  if (previous >= 0) close(previous);
  return done;
}

OutputFile::Commitment OutputFile::LinkAndReplace() {
  // From the link under the waiting name to the removal of that name, no
  // signal may end the run; those few system calls are all that a kill
  // (SIGKILL) can cut, and they leave the waiting name behind.
  const SignalsHeld held;
  constexpr int ATTEMPTS = 100;
  bool linked = false;
  for (int attempt = 0; !linked && attempt < ATTEMPTS; ++attempt) {
    // The plain name first. One that is taken was left by a run killed at
    // this very step (or is in another run's hands for as long, which the
    // other run then takes as a changed name) and is removed once; after
    // that, names made at random.
    if (!NameBeside(base_, attempt <= 1, pending_.name)) break;
    linked = LinkUnnamed(fd_, directory_, pending_.name);
    if (!linked && errno != EEXIST) break;
    if (!linked && attempt == 0) unlinkat(directory_, pending_.name, 0);
  }
  const bool closed = CloseDescriptor();
  if (!linked) return Commitment::FAILED;
  if (!closed) {
    unlinkat(directory_, pending_.name, 0);
    return Commitment::FAILED;
  }
  return Replace();
}

OutputFile::Commitment OutputFile::CommitNamed() {
  const SignalsHeld held;
  Commitment done = Commitment::DONE;
  if (found_) {
    done = NameUnchanged() ? Replace() : Commitment::NAME_CHANGED;
    if (done == Commitment::NAME_CHANGED) unlinkat(directory_, pending_.name, 0);
  } else if (renameat2(directory_, pending_.name, directory_, base_.c_str(), RENAME_NOREPLACE) !=
             0) {
    done = errno == EEXIST ? Commitment::NAME_CHANGED : Commitment::FAILED;
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      struct stat now;
      if (fstatat(directory_, base_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
        done = Commitment::NAME_CHANGED;
      } else if (renameat(directory_, pending_.name, directory_, base_.c_str()) == 0) {
        done = Commitment::DONE;
      }
    }
    if (done != Commitment::DONE) unlinkat(directory_, pending_.name, 0);
  }
  pending_.name[0] = '\0';
  removal_.reset();
  return done;
}

OutputFile::Commitment OutputFile::Commit() {
  switch (way_) {
    case Way::STANDARD:
    case Way::DIRECT:
      return Commitment::DONE;
    case Way::UNNAMED:
      return CommitUnnamed();
    case Way::NAMED:
      return CommitNamed();
  }
  return Commitment::DONE;
}

void OutputFile::Discard(bool writeFailed) {
  switch (way_) {
    case Way::STANDARD:
      return;
    case Way::UNNAMED:
      // The file without a name goes with its descriptor.
      if (fd_ >= 0) CloseDescriptor();
      return;
    case Way::NAMED: {
      const SignalsHeld held;
      if (fd_ >= 0) CloseDescriptor();
      unlinkat(directory_, pending_.name, 0);
      pending_.name[0] = '\0';
      removal_.reset();
      return;
    }
    case Way::DIRECT:
      break;
  }
  if (fd_ >= 0) CloseDescriptor();
  if (!parameterFile_ || !writeFailed || !found_) return;
  found_ = false;
  struct stat now;
  if (fstatat(directory_, base_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, old_)) {
    return;
  }
  if (unlinkat(directory_, base_.c_str(), 0) != 0) {
    // A directory that takes no new file lets none be removed either: the
    // file is emptied instead, so that no cut file with a header that
    // looks whole is left to be read.
    const int emptied =
        openat(directory_, base_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (emptied >= 0) close(emptied);
  }
}

bool OutputIsInput(const CommandLine& line) {
  struct stat output, input;
  if (!StatOf(OutputPlace(line), &output) || !StatOf(InputPlace(line), &input)) return false;
  return output.st_dev == input.st_dev && output.st_ino == input.st_ino;
}

}  // namespace pincomp
