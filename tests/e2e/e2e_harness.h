#ifndef PINCOMP_TESTS_E2E_E2E_HARNESS_H_
#define PINCOMP_TESTS_E2E_E2E_HARNESS_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace pincomp::e2e {

/// A file in the run's directory: its name and its bytes.
struct FileBytes {
  std::string name;
  std::string bytes;
};

/// A file after the run: its exact bytes, or nullopt when it must not exist.
struct FileAfter {
  std::string name;
  std::optional<std::string> bytes;
};

/// A signal sent to a traced run when it enters the `count`th of its system
/// calls numbered `call` (SYS_write, SYS_linkat, ...), before that call runs.
struct SignalPoint {
  int signal = 0;  // 0 for none
  long call = 0;
  int count = 1;
};

/// How the binary's process is set up, besides its arguments and input.
struct Process {
  long fileSizeLimit = 0;               // RLIMIT_FSIZE in bytes; 0 for no limit
  long addressSpaceLimit = 0;           // RLIMIT_AS in bytes; 0 for no limit
  std::vector<int> closedStreams = {};  // standard streams closed when it starts
  int failedRead = 0;      // the nth read of a stream's block fails with EIO; 0 for none
  bool otherUser = false;  // runs as `user` when the tests run as root (see OtherUserCannotRun)
  uid_t user = 65534;      // the other user (nobody), its group and supplementary groups
  gid_t group = 65534;
  std::vector<gid_t> groups = {};
  // Standard output goes to this file or device (a name in the run's
  // directory, or an absolute path), appended to when `appendOutput`, as a
  // shell's > and >> send it; the run's standard output is then empty.
  std::string standardOutputTo = {};
  bool appendOutput = false;
  std::vector<std::string> environment = {};  // NAME=value, set for the run (a locale)
  SignalPoint signalAt = {};                  // traced: a signal at a system call
  bool noUnnamedFiles = false;  // traced: the file system makes no file without a name
};

/// One run of the real binary in a fresh temporary directory. In `args` and
/// in the expected output, "@DIR@" stands for the directory's absolute path.
struct Case {
  std::string label;
  std::vector<std::string> args;
  std::vector<FileBytes> files = {};
  std::vector<FileBytes> links = {};  // name -> target of a symbolic link
  std::string standardInput = {};
  int status = 0;
  std::string standardOutput = {};
  std::string standardError = {};
  std::vector<FileAfter> filesAfter = {};
  std::string inputFile = {};  // a file of the directory as standard input
  Process process = {};
};

struct RunResult {
  int status;  // -1 when a signal ended the run
  std::string standardOutput;
  std::string standardError;
  int signal = 0;  // the signal that ended the run, if one did
};

/// A temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  void Link(const std::string& name, const std::string& target) const;
  std::optional<std::string> Read(const std::string& name) const;

 private:
  std::string path_;
};

/// Runs the binary with `args` in `dir`, standard input from `input`, or
/// from the directory's file `inputFile` when one is named, in a process
/// set up as `process` says. The program itself must make a write past a
/// `fileSizeLimit` fail (as on a full disk): the signal of such a write is
/// left at its default, which ends the run (status -1).
RunResult RunPincomp(const TempDir& dir, const std::vector<std::string>& args,
                     const std::string& input = {}, const std::string& inputFile = {},
                     const Process& process = {});

/// Starts the binary with `args` in `dir`, its standard streams on the null
/// device, and returns its process id without waiting for it.
pid_t StartPincomp(const TempDir& dir, const std::vector<std::string>& args);

/// True when a run can be given a failed read (`Process::failedRead`), a
/// signal at a system call (`signalAt`) or a file system without unnamed
/// files (`noUnnamedFiles`): the process is traced, and this system
/// (x86-64, tracing allowed) lets it.
bool CanFailReads();
inline bool CanTrace() {
  return CanFailReads();
}

/// Why runs as another user (`Process::otherUser`) cannot be made here, or
/// nullopt when they can: the tests must run as root, and the other user
/// must reach the temporary directories (the binary that such a run starts
/// is a copy in a directory of its own there, so that a clone in a private
/// directory, such as /root, does not keep it out).
std::optional<std::string> OtherUserCannotRun(const Process& process = {.otherUser = true});

/// True when the tests run as root.
bool RunningAsRoot();

/// The names in `dir`'s directory `sub` ("" for itself), sorted.
std::vector<std::string> ListDir(const TempDir& dir, const std::string& sub = {});

/// Runs each case in its own directory and checks status, both output
/// streams and the files afterwards byte for byte.
void RunCases(const std::vector<Case>& cases);

/// What the program writes to standard error before a message, spelled out
/// so that a fault in the program's own text fails the tests.
inline const std::string kLogo = "pincomp -- Version 1.2d -- Copyright (c) the pincomp authors\n";

/// The logo and the usage text, as `Usage` writes them.
std::string UsageOutput();

/// The logo followed by "*** " + message + newline.
std::string FatalOutput(const std::string& message);

/// `text` with every "@DIR@" replaced by `dir`'s path.
std::string WithDir(const TempDir& dir, std::string text);

/// The bytes of `path`, which must exist.
std::string ReadFileBytes(const std::string& path);

/// The bytes of the shipped example `name` ("dot9.txt").
std::string Example(const std::string& name);

/// Compiles the description `text` in `dir` into `file`, with -o for the
/// old layout; the description is kept beside it as FILE.txt. A compile
/// that fails fails the test.
void CompileText(const TempDir& dir, const std::string& text, const std::string& file,
                 bool old = false);

}  // namespace pincomp::e2e

#endif  // PINCOMP_TESTS_E2E_E2E_HARNESS_H_
