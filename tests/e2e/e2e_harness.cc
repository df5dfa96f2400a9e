/*
 * Starts the pincomp binary in a child process, inside a temporary directory of its own, and hands
 * back its exit status, its signal and what it wrote. RunPincomp is the core: it puts the streams
 * in files, forks, and lets the child apply a Process before the exec, while the parent either
 * waits or follows the child with ptrace to make chosen system calls fail. RunCases fills a fresh
 * directory for each case, runs it and compares the results. Runs as another user share one copy
 * of the binary, made at first need.
 */
#include "e2e/e2e_harness.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#ifdef PINCOMP_LSP_BINARY
#include "lsp/lsp_client.h"
#endif

namespace pincomp::e2e {

namespace fs = std::filesystem;

// mkdtemp writes the final name over the X's in place, so it gets the string's own buffer, not a
// constant. Without a directory no test could go on, hence the abort.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "pincomp-e2e-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) std::abort();
  path_ = made;
}

TempDir::~TempDir() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  fs::path file = fs::path(path_) / name;
  fs::create_directories(file.parent_path());
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before a
  // later run opens it.
  std::ofstream(file, std::ios::binary) << bytes;
}

void TempDir::Link(const std::string& name, const std::string& target) const {
  fs::create_symlink(target, fs::path(path_) / name);
}

// No value means that the file is missing, which keeps it apart from an empty file. A link whose
// target does not exist counts as missing too, since fs::exists follows links.
std::optional<std::string> TempDir::Read(const std::string& name) const {
  fs::path file = fs::path(path_) / name;
  if (!fs::exists(file)) return std::nullopt;
  return ReadFileBytes(file.string());
}

std::string ReadFileBytes(const std::string& path) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Example(const std::string& name) {
  return ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name);
}

// With `file` "a" the text goes to a.txt and the command is -q -c a.txt a. A failed ASSERT leaves
// only this function, so the calling test runs on unless it checks for it.
void CompileText(const TempDir& dir, const std::string& text, const std::string& file, bool old) {
  dir.Write(file + ".txt", text);
  std::vector<std::string> args = {"-q", "-c"};
  if (old) args.push_back("-o");
  args.insert(args.end(), {file + ".txt", file});
  ASSERT_EQ(RunPincomp(dir, args).status, 0) << file;
}

namespace {

// The size of the reads of the program's input streams, which no other read
// of the process (the loader's, a sanitizer's) has.
constexpr unsigned long STREAM_BLOCK = 65536;

// A copy of the binary in a directory of its own under the temporary
// directory, which every user may enter, made once per test process and
// removed with it; false `made` when it could not be made.
class SharedBinary {
 public:
  SharedBinary() {
    std::string pattern = (fs::temp_directory_path() / "pincomp-e2e-bin-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    // Set only once the directory exists, so the destructor has nothing to remove after a failed
    // mkdtemp.
    dir_ = pattern;
    path_ = dir_ + "/pincomp";
    std::error_code failed;
    fs::copy_file(PINCOMP_BINARY, path_, failed);
    // mkdtemp makes a directory that only its owner may enter; the mode 0755 opens it, and the
    // copy in it, to the other user.
    made_ = !failed && chmod(dir_.c_str(), 0755) == 0 && chmod(path_.c_str(), 0755) == 0;
  }
  ~SharedBinary() {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  SharedBinary(const SharedBinary&) = delete;
  SharedBinary& operator=(const SharedBinary&) = delete;
  bool made() const { return made_; }
  const std::string& path() const { return path_; }

 private:
  std::string dir_;
  std::string path_;
  bool made_ = false;
};

const SharedBinary& OtherUserBinary() {
  // Built at the first call, so a test process that never asks for another user copies nothing.
  // Forked children leave through _exit, which skips static destructors, so none of them removes
  // the copy that the parent still needs.
  static const SharedBinary binary;
  return binary;
}

bool SwitchesUser(const Process& process) {
  // Without root the request is ignored and the run keeps the current user. BinaryFor asks this in
  // the parent and SetUp in the child before any switch, so both get the same answer.
  return process.otherUser && geteuid() == 0;
}

// The binary that a run as `process` starts.
std::string BinaryFor(const Process& process) {
  return SwitchesUser(process) ? OtherUserBinary().path() : std::string(PINCOMP_BINARY);
}

bool Traced(const Process& process) {
  return process.failedRead > 0 || process.signalAt.signal != 0 || process.noUnnamedFiles;
}

// Takes on the user, group and supplementary groups of `process`.
bool BecomeOtherUser(const Process& process) {
  // The order matters: setuid gives up root's rights, and after it the groups could no longer be
  // changed.
  return setgroups(process.groups.size(), process.groups.data()) == 0 &&
         setgid(process.group) == 0 && setuid(process.user) == 0;
}

// Sets the process up as `process` says, in the child before it runs the
// binary; false when that failed.
bool SetUp(const Process& process) {
  for (int stream : process.closedStreams) close(stream);
  if (process.fileSizeLimit > 0) {
    // Soft and hard limit are set alike, so a program without root's rights cannot raise it again.
    const struct rlimit limit = {static_cast<rlim_t>(process.fileSizeLimit),
                                 static_cast<rlim_t>(process.fileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  }
  if (process.addressSpaceLimit > 0) {
    const struct rlimit limit = {static_cast<rlim_t>(process.addressSpaceLimit),
                                 static_cast<rlim_t>(process.addressSpaceLimit)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return false;
  }
  for (const std::string& entry : process.environment) {
    // Split at the first equals sign, so "A=b=c" sets A to "b=c". An entry without one fails the
    // whole set-up.
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) return false;
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  // Comes last, so that the steps above still run with the rights the child started with.
  if (SwitchesUser(process) && !BecomeOtherUser(process)) return false;
  return true;
}

// Follows the traced `child` to its end, as `process` says: fails its
// `failedRead`th read of a stream block with EIO, fails its opens of a file
// without a name with EOPNOTSUPP, and sends it the signal of `signalAt`;
// returns its wait status.
int Trace(pid_t child, const Process& process) {
  int status = 0;
  waitpid(child, &status, 0);  // stopped before it runs the binary
  // A child that failed in its set-up has exited instead of stopping, and its status is the
  // result.
  if (!WIFSTOPPED(status)) return status;
  // TRACESYSGOOD adds 0x80 to the signal number of system call stops, which tells them from real
  // SIGTRAPs. EXITKILL ends the child if the test process dies.
  ptrace(PTRACE_SETOPTIONS, child, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
  int reads = 0;
  int calls = 0;
  // System call stops come in pairs, entry then exit, and look alike, so this flag has to keep
  // step with them. Other stops take the `continue` below and must not flip it.
  bool entering = true;
  long failing = 0;  // the error that the call being made returns
  int signal = 0;
  for (;;) {
    // Resumes up to the next stop and delivers `signal`, if any. It is 0 the first time, which
    // drops the SIGSTOP that the child raised.
    ptrace(PTRACE_SYSCALL, child, nullptr, signal);
    signal = 0;
    if (waitpid(child, &status, 0) < 0 || !WIFSTOPPED(status)) return status;
    const int stop = WSTOPSIG(status);
    if (stop != (SIGTRAP | 0x80)) {
      // The stop at the start of the binary is the tracer's own; every
      // other signal goes on to the program.
      if (stop != SIGTRAP) signal = stop;
      continue;
    }
#if defined(__x86_64__)
    struct user_regs_struct regs;
    ptrace(PTRACE_GETREGS, child, nullptr, &regs);
    if (entering) {
      const long call = static_cast<long>(regs.orig_rax);
      // The third argument, in rdx, is the size of a read. The counter comes last in the
      // condition, so only reads of a stream block advance it: with `failedRead` 2 the first
      // passes, the second fails and later ones pass again.
      if (call == SYS_read && regs.rdx == STREAM_BLOCK && ++reads == process.failedRead) {
        failing = EIO;
      } else if (process.noUnnamedFiles && call == SYS_openat &&
                 (regs.rdx & O_TMPFILE) == O_TMPFILE) {
        failing = EOPNOTSUPP;
      }
      if (process.signalAt.signal != 0 && call == process.signalAt.call &&
          ++calls == process.signalAt.count) {
        // Sent at the entry of the counted call. Unless it is SIGKILL, it comes back as a stop of
        // its own, and the branch above passes it on.
        kill(child, process.signalAt.signal);
      }
      if (failing != 0) {
        regs.orig_rax = static_cast<unsigned long long>(-1);  // no system call is made
        ptrace(PTRACE_SETREGS, child, nullptr, &regs);
      }
    } else if (failing != 0) {
      // The kernel reports an error as a negative number in rax, which the C library turns into
      // errno. It has to be set at the exit, as the skipped call leaves its own error there.
      regs.rax = static_cast<unsigned long long>(-failing);
      ptrace(PTRACE_SETREGS, child, nullptr, &regs);
      failing = 0;
    }
#endif
    entering = !entering;
  }
}

}  // namespace

RunResult RunPincomp(const TempDir& dir, const std::vector<std::string>& args,
                     const std::string& input, const std::string& inputFile,
                     const Process& process) {
  // The stream files lie beside the directory, not in it, so ListDir does not show them: for
  // /tmp/x the input is /tmp/x.stdin and the output /tmp/x.stdin.out.
  std::string in_path = dir.path() + "/../" + fs::path(dir.path()).filename().string() + ".stdin";
  std::string out_path = in_path + ".out";
  std::string err_path = in_path + ".err";
  std::ofstream(in_path, std::ios::binary) << input;

  std::vector<std::string> words = {BinaryFor(process)};
  for (const std::string& arg : args) words.push_back(WithDir(dir, arg));
  std::vector<char*> argv;
  // The pointers lead into the strings of `words`, which must not change from here until the exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t child = fork();
  if (child == 0) {
    std::string source = inputFile.empty() ? in_path : dir.path() + "/" + inputFile;
    const std::string& to = process.standardOutputTo;
    const std::string sink = to.empty()            ? out_path
                             : to.starts_with('/') ? to
                                                   : dir.path() + "/" + to;
    const int mode = process.appendOutput ? O_APPEND : O_TRUNC;
    int in = open(source.c_str(), O_RDONLY);
    int out = open(sink.c_str(), O_WRONLY | O_CREAT | mode, 0666);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // Status 127 stands for a run that never reached the binary. The files are opened before
    // SetUp, so neither its limits nor its change of user affects these opens.
    if (in < 0 || out < 0 || err < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (int fd : {in, out, err}) close(fd);
    // After the dup2 calls, since it may close some of the streams they have just put in place.
    if (!SetUp(process)) _exit(127);
    if (Traced(process)) {
      // A sanitizer's leak check cannot run in a traced process.
      const char* options = std::getenv("ASAN_OPTIONS");
      const std::string asan =
          (options != nullptr ? std::string(options) + ":" : "") + "detect_leaks=0";
      setenv("ASAN_OPTIONS", asan.c_str(), 1);
      if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(127);
      // Waits here for the parent, which sets its trace options before the exec.
      raise(SIGSTOP);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wait_status = 0;
  if (Traced(process)) {
    wait_status = Trace(child, process);
  } else {
    waitpid(child, &wait_status, 0);
  }
  RunResult result;
  // A run ends in one of two ways: an exit gives its status and signal 0, a death by signal gives
  // status -1 and the signal's number.
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
  // Output sent elsewhere stays where it went, and the test has to read it there.
  result.standardOutput = process.standardOutputTo.empty() ? ReadFileBytes(out_path) : "";
  result.standardError = ReadFileBytes(err_path);
  for (const std::string& path : {in_path, out_path, err_path}) std::remove(path.c_str());
  return result;
}

// Returns why such a run is impossible, or no value when it can go ahead.
std::optional<std::string> OtherUserCannotRun(const Process& process) {
  if (!RunningAsRoot()) {
    return "the tests do not run as root, so they cannot run the program as another user";
  }
  if (!OtherUserBinary().made()) {
    return "no copy of the binary could be made in " + fs::temp_directory_path().string();
  }
  const std::string binary = OtherUserBinary().path();
  const std::string temporary = fs::temp_directory_path().string();
  // The switch of user cannot be undone, so a child tries it and answers with its exit status.
  const pid_t child = fork();
  if (child == 0) {
    const bool reaches = BecomeOtherUser(process) && access(binary.c_str(), X_OK) == 0 &&
                         access(temporary.c_str(), X_OK) == 0;
    _exit(reaches ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  return "user " + std::to_string(process.user) + " cannot reach " + temporary +
         " (set TMPDIR to a directory that every user may enter)";
}

#ifdef PINCOMP_LSP_BINARY
namespace {

// A run of command c on the one description desc.txt, in a process of no
// limits, that ends as the compile itself ends: with success, or with
// status 3 and its messages.
bool IsPlainCompile(const Case& c) {
  const Process& process = c.process;
  return c.args == std::vector<std::string>{"-q", "-c", "desc.txt"} && c.files.size() == 1 &&
         c.files[0].name == "desc.txt" && c.links.empty() && process.fileSizeLimit == 0 &&
         process.addressSpaceLimit == 0 && process.closedStreams.empty() && !Traced(process) &&
         !process.otherUser && process.standardOutputTo.empty() && process.environment.empty() &&
         (c.status == 0 || c.status == 3);
}

// The language server reports on the description what c reported: each
// line of c's standard error, in order, as a diagnostic on the line that
// the line names (the first line when it names none).
void ExpectServerAgrees(const std::string& description, const RunResult& result) {
  SCOPED_TRACE("pincomp-lsp on the same description");
  const lsp::testing::Json diagnostics = lsp::testing::DiagnosticsFor(description);
  ASSERT_TRUE(diagnostics.is_array());
  std::vector<std::string> lines;
  std::istringstream errors(result.standardError);
  for (std::string line; std::getline(errors, line);) lines.push_back(line);
  ASSERT_EQ(diagnostics.size(), lines.size()) << diagnostics.dump();
  const std::regex names_line("line ([0-9]+)\\)?$");
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ("*** " + diagnostics[i]["message"].get<std::string>(), lines[i]);
    std::smatch match;
    const long line = std::regex_search(lines[i], match, names_line) ? std::stol(match[1]) : 0;
    if (line > 0) {
      EXPECT_EQ(diagnostics[i]["range"]["start"]["line"], line - 1) << lines[i];
    }
  }
}

}  // namespace
#endif

// Returns at once, with the three standard streams on /dev/null. The caller has to wait for the
// child; a start that fails after the fork shows as status 127.
pid_t StartPincomp(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> words = {PINCOMP_BINARY};
  for (const std::string& arg : args) words.push_back(WithDir(dir, arg));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
    for (int stream = 0; stream < 3; ++stream) dup2(null, stream);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

bool CanFailReads() {
#if defined(__x86_64__)
  // Tried in a child, because PTRACE_TRACEME would leave the test process itself traced. Other
  // architectures answer false, as Trace changes registers on x86-64 only.
  const pid_t child = fork();
  if (child == 0) _exit(ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#else
  return false;
#endif
}

bool RunningAsRoot() {
  return geteuid() == 0;
}

std::vector<std::string> ListDir(const TempDir& dir, const std::string& sub) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(dir.path()) / sub)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator promises no order; sorting makes the list comparable. Subdirectories are named
  // but not entered.
  std::sort(names.begin(), names.end());
  return names;
}

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new directory for each case, so no file carries over. The checks are EXPECTs, so one
    // failing case does not stop the rest.
    TempDir dir;
    for (const FileBytes& file : c.files) dir.Write(file.name, file.bytes);
    for (const FileBytes& link : c.links) dir.Link(link.name, link.bytes);
    RunResult result = RunPincomp(dir, c.args, c.standardInput, c.inputFile, c.process);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.standardOutput, WithDir(dir, c.standardOutput));
    EXPECT_EQ(result.standardError, WithDir(dir, c.standardError));
    for (const FileAfter& after : c.filesAfter) {
      EXPECT_EQ(dir.Read(after.name), after.bytes) << "file " << after.name;
    }
#ifdef PINCOMP_LSP_BINARY
    if (IsPlainCompile(c)) ExpectServerAgrees(c.files[0].bytes, result);
#endif
  }
}

std::string WithDir(const TempDir& dir, std::string text) {
  // Replaces the mark until none is left, so "@DIR@/a" becomes the directory's path followed by
  // "/a". It ends because the path itself does not hold the mark.
  for (size_t at; (at = text.find("@DIR@")) != std::string::npos;) {
    text.replace(at, 5, dir.path());
  }
  return text;
}

// Spelled out here instead of being taken from the program, so a change to the usage text must be
// made here as well.
std::string UsageOutput() {
  return kLogo +
         "\nUsage:\n\n"
         "  pincomp <command> [<options>] <input_file> [<output_file>]\n"
         "\nCommands:\n\n"
         "  -a  Create text file from any binary file\n"
         "  -b  Create arbitrary binary file from text file\n"
         "  -c  Compile   (text -> .dot)\n"
         "  -d  Decompile (.dot -> text)\n"
         "  -r  Convert   (.dot -> .dot)\n"
         "\nOptions:\n\n"
         "  -o  Create old format output file\n"
         "  -q  Don't display logo\n";
}

// Starts with the logo, so it fits runs without -q.
std::string FatalOutput(const std::string& message) {
  return kLogo + "*** " + message + "\n";
}

}  // namespace pincomp::e2e
