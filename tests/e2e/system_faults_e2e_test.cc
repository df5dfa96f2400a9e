// Failures of the system around a run: a read that fails, standard streams
// closed at the start, a terminal as standard error, an input of NUL bytes
// beyond the memory that the run may take, device names inside paths.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

// Runs the built program while the system around it misbehaves, and checks its exit status, its
// messages and the files it leaves. Tables of runs go to RunCases, whose process settings name the
// fault; a terminal as standard error needs OnTerminal, which forks the binary itself. Expected
// bytes are literals or come from undisturbed runs of the same binary through Clean and
// CompiledFile, so those comparisons show that a fault changes nothing else, not that the normal
// output is right.
const std::string kDescription = ReadFileBytes(PINCOMP_EXAMPLES_DIR "/dot24.txt");

// The bytes that a stream reads at a time: the first read of a larger
// input ends inside it.
constexpr size_t kBlock = 65536;

std::string Repeated(const std::string& text, size_t times) {
  std::string all;
  for (size_t i = 0; i < times; ++i) all += text;
  return all;
}

// What the program writes for `args` and `input` without any fault.
RunResult Clean(const std::vector<std::string>& args, const std::vector<FileBytes>& files,
                const std::string& input = {}) {
  TempDir dir;
  for (const FileBytes& file : files) dir.Write(file.name, file.bytes);
  return RunPincomp(dir, args, input);
}

// The parameter file that -c makes of the description.
std::string CompiledFile() {
  TempDir dir;
  dir.Write("in.txt", kDescription);
  EXPECT_EQ(RunPincomp(dir, {"-q", "-c", "in.txt", "out.dot"}).status, 0);
  return dir.Read("out.dot").value_or("");
}

std::string CannotRead(const std::string& name) {
  return "*** Cannot read input file `" + name + "'\n";
}

TEST(SystemFaultsTest, TheFirstFailedReadEndsTheRun) {
  if (!CanFailReads()) {
    GTEST_SKIP() << "this system lets no test trace a run (x86-64 and ptrace are needed): "
                    "failed reads are not tested";
  }
  // Lines of five bytes: the first block ends one byte into a line, which
  // must not be taken for a whole one.
  const std::string list = Repeated("0x41\n", 20000);
  const size_t whole_lines = kBlock / 5;
  // A description whose first block ends inside its first declaration,
  // after comment lines.
  const size_t first = kDescription.find("\nCOMMENT=") + 1;
  // Moves the start of COMMENT= to offset kBlock - 3, so that the first read ends after its
  // letters COM. Taking the cut line as whole would give a declaration error in place of the read
  // error.
  const size_t padding = kBlock - first - 3;
  // Exactly `padding` bytes: full lines of 64, then a last one that takes the rest. A padding of
  // 130 gives two lines of 64 bytes and one of 2, a sign and a newline. The remainder must be at
  // least 1, since the newline is taken from it.
  const std::string description = Repeated(std::string(63, '%') + "\n", padding / 64) +
                                  std::string(padding % 64 - 1, '%') + "\n" + kDescription;
  // Longer lines for T, so that those of the first block stay well within
  // its table.
  const std::string padded = Repeated("0x41" + std::string(45, ' ') + "\n", 2000);
  // A padded line has 50 bytes (4 + 45 + 1), so the first block holds 1310 whole lines, 65500
  // bytes, and 36 bytes of the next. Clean gets just those whole lines, and its output is what the
  // faulted run must have printed before it stopped.
  const std::string first_padded = padded.substr(0, kBlock / 50 * 50);
  const std::string bytes(100000, 'x');
  const std::string parameter_file = CompiledFile();
  const std::string older = "older";
  RunCases({
      {.label = "b: the bytes of the lines read whole, and nothing of the cut one",
       .args = {"-q", "-b", "in.txt", "out.bin"},
       .files = {{"in.txt", list}, {"out.bin", older}},
       .status = 204,
       .standardError = CannotRead("in.txt"),
       .filesAfter = {{"out.bin", std::string(whole_lines, 'A')}},
       .process = {.failedRead = 2}},
      {.label = "b from standard input",
       .args = {"-q", "-b", "-", "out.bin"},
       .files = {{"in.txt", list}},
       .status = 204,
       .standardError = CannotRead("-"),
       .filesAfter = {{"out.bin", std::string(whole_lines, 'A')}},
       .inputFile = "in.txt",
       .process = {.failedRead = 2}},
      {.label = "c: the read error, not an error of the cut line; the previous file stays",
       .args = {"-q", "-c", "in.txt", "out.dot"},
       .files = {{"in.txt", description}, {"out.dot", older}},
       .status = 204,
       .standardError = CannotRead("in.txt"),
       .filesAfter = {{"out.dot", older}},
       .process = {.failedRead = 2}},
      {.label = "c from standard input",
       .args = {"-q", "-c", "-", "out"},
       .files = {{"in.txt", description}},
       .status = 204,
       .standardError = CannotRead("-"),
       .filesAfter = {{"out.dot", std::nullopt}},
       .inputFile = "in.txt",
       .process = {.failedRead = 2}},
      {.label = "T: the lines read whole are printed; standard input is -",
       .args = {"-q", "-T"},
       .files = {{"in.txt", padded}},
       .status = 204,
       .standardOutput = Clean({"-q", "-T"}, {}, first_padded).standardOutput,
       .standardError = CannotRead("-"),
       .inputFile = "in.txt",
       .process = {.failedRead = 2}},
      {.label = "a: the bytes read before the failure are dumped",
       .args = {"-q", "-a", "in.bin", "out.txt"},
       .files = {{"in.bin", bytes}, {"out.txt", older}},
       .status = 204,
       .standardError = CannotRead("in.bin"),
       .filesAfter = {{"out.txt",
                       Clean({"-q", "-a", "in.bin", "-"}, {{"in.bin", bytes.substr(0, kBlock)}})
                           .standardOutput}},
       .process = {.failedRead = 2}},
      {.label = "d: no output is opened",
       .args = {"-q", "-d", "in.dot", "out.txt"},
       .files = {{"in.dot", parameter_file}, {"out.txt", older}},
       .status = 204,
       .standardError = CannotRead("in.dot"),
       .filesAfter = {{"out.txt", older}},
       .process = {.failedRead = 1}},
      {.label = "r: no output is opened",
       .args = {"-q", "-r", "in.dot", "out.dot"},
       .files = {{"in.dot", parameter_file}, {"out.dot", older}},
       .status = 204,
       .standardError = CannotRead("in.dot"),
       .filesAfter = {{"out.dot", older}, {"in.dot", parameter_file}},
       .process = {.failedRead = 1}},
  });
}

TEST(SystemFaultsTest, ClosedStandardStreamsAreTheNullDevice) {
  // A newly opened file gets the lowest free descriptor. With 2 closed, out.bin could become
  // descriptor 2 and receive the message about BAD, so the expected file holds the output byte
  // alone. For a closed standard input the text 0x41 is supplied all the same, and the empty
  // out.bin shows that it is not read.
  RunCases({
      {.label = "no message lands in an output opened where standard error was",
       .args = {"-q", "-b", "-", "out.bin"},
       .standardInput = "0x41 BAD\n",
       .status = 3,
       .filesAfter = {{"out.bin", "A"}},
       .process = {.closedStreams = {2}}},
      {.label = "a closed standard input is empty",
       .args = {"-q", "-b", "-", "out.bin"},
       .standardInput = "0x41\n",
       .filesAfter = {{"out.bin", ""}},
       .process = {.closedStreams = {0}}},
      {.label = "a closed standard output takes the text",
       .args = {"-q", "-a", "in.bin", "-"},
       .files = {{"in.bin", "x"}},
       .process = {.closedStreams = {1}}},
      {.label = "the output of c does not land in standard output's place",
       .args = {"-q", "-c", "in.txt", "out"},
       .files = {{"in.txt", kDescription}},
       .filesAfter = {{"out.dot", CompiledFile()}},
       .process = {.closedStreams = {0, 1, 2}}},
  });
}

// Runs the binary with `args`, standard input from `input` and standard
// error on a terminal; returns what the terminal received.
std::string OnTerminal(const std::vector<std::string>& args, const std::string& input) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  // This text matches no row's expected output, so a system without pseudo-terminals makes the
  // test fail and name the reason instead of passing unnoticed.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no terminal";
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  struct termios raw {};
  tcgetattr(terminal, &raw);
  // Raw mode turns output processing off; otherwise the terminal could pass a newline on as a
  // carriage return and a newline, and the expected texts, which end in a bare newline, would not
  // match. It is set before the fork, so it holds from the child's first byte.
  cfmakeraw(&raw);
  tcsetattr(terminal, TCSANOW, &raw);
  TempDir dir;
  dir.Write("in", input);
  std::vector<std::string> words = {PINCOMP_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open((dir.path() + "/in").c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    // After the change of directory, file names in `args` resolve in the temporary directory;
    // PINCOMP_BINARY must then be an absolute path, since execv does not search PATH. _exit leaves
    // without running the test process's exit handlers or flushing its copied buffers.
    if (in < 0 || null < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(null, 1);
    dup2(terminal, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(terminal);
  int status = 0;
  // Waits before it reads, which works while the whole output fits the terminal's buffer; the rows
  // expect one short line each. A child that wrote more would block, and this wait with it.
  waitpid(child, &status, 0);
  std::string shown;
  char buffer[4096];
  // Non-blocking reads return what is buffered and then an error, which ends the loop just as an
  // end of file would.
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, got);
  close(master);
  return shown;
}

TEST(SystemFaultsTest, ControlCharactersReachATerminalVisibly) {
  struct Row {
    std::string label;
    std::vector<std::string> args;
    std::string input;
    std::string shown;
  };
  // Caret notation shows a control byte as ^ and the byte with bit 0x40 flipped: 0x1b becomes ^[,
  // 0x07 ^G, 0x01 ^A and 0x7f ^?. The file name is written as two literals because \x takes all
  // hex digits that follow, so \x01b would be the single byte 0x1b.
  const std::vector<Row> rows = {
      {"an item's escape sequence and bell",
       {"-q", "-T"},
       "X\x1b]0;T\x07\n",
       "*** Unknown command (X^[]0;T^G) in line 1\n"},
      {"DEL", {"-q", "-T"}, "X\x7f\n", "*** Unknown command (X^?) in line 1\n"},
      {"a file name",
       {"-q", "-c",
        "a\x01"
        "b",
        "out"},
       "",
       "*** Cannot open input file `a^Ab'\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(OnTerminal(row.args, row.input), row.shown);
  }
  // To a file every byte stays as it is.
  RunCases({{.label = "to a file",
             .args = {"-q", "-T"},
             .standardInput = "X\x1b]0;T\x07\n",
             .status = 3,
             .standardError = "*** Unknown command (X\x1b]0;T\x07) in line 1\n"}});
}

TEST(SystemFaultsTest, NulBytesRunInBoundedMemory) {
#if defined(PINCOMP_SANITIZED)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#else
  // A sparse file of NUL bytes, far larger than the run's address space.
  TempDir dir;
  // 300 MiB of input against 64 MiB of address space: a run that kept the input, or a line of it,
  // in memory could not finish. The file holds no newline, so all of it is one line.
  constexpr off_t kSize = off_t{300} << 20;
  constexpr long kMemory = 64L << 20;
  {
    const int file = open((dir.path() + "/zeros").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(ftruncate(file, kSize), 0);
    close(file);
  }
  const Process limited = {.addressSpaceLimit = kMemory};
  const RunResult compiled = RunPincomp(dir, {"-q", "-c", "zeros", "out"}, {}, {}, limited);
  EXPECT_EQ(compiled.status, 3);
  // Joins the first four characters with the text from the last *** on. This checks that the
  // output starts as a message and ends with the summary, and leaves open what is listed between.
  EXPECT_EQ(compiled.standardError.substr(0, 4) +
                compiled.standardError.substr(compiled.standardError.rfind("***")),
            "*** *** Some declarations are missing or not allowed\n");
  const RunResult undumped = RunPincomp(dir, {"-q", "-b", "zeros", "out.bin"}, {}, {}, limited);
  EXPECT_EQ(undumped.status, 0) << undumped.standardError;
  EXPECT_EQ(dir.Read("out.bin"), "");
  const RunResult tested = RunPincomp(dir, {"-q", "-T"}, {}, "zeros", limited);
  EXPECT_EQ(tested.status, 0) << tested.standardError;
  EXPECT_EQ(tested.standardOutput, "\r\n\r\n");
#endif
}

TEST(SystemFaultsTest, DeviceNamesInPathsAreFiles) {
  // For nul alone, files named nul and NUL both hold 0x41, so an empty out.bin shows that neither
  // was read. In the dumps, 0x78 is the byte of the input x.
  RunCases({
      {.label = "c writes sub/prn, not PRN",
       .args = {"-q", "-c", "in.txt", "sub/prn"},
       .files = {{"in.txt", kDescription}, {"sub/.keep", ""}},
       .filesAfter = {{"sub/prn", CompiledFile()}, {"PRN", std::nullopt}}},
      {.label = "b reads the file data/nul, not the null device",
       .args = {"-q", "-b", "data/nul", "out.bin"},
       .files = {{"data/nul", "0x41 0x42\n"}},
       .filesAfter = {{"out.bin", "AB"}}},
      {.label = "a writes the file sub/con, not the terminal",
       .args = {"-q", "-a", "in.bin", "sub/con"},
       .files = {{"in.bin", "x"}, {"sub/.keep", ""}},
       .filesAfter = {{"sub/con", "0x78\r\n"}}},
      {.label = "a drive part makes a path too",
       .args = {"-q", "-a", "in.bin", "c:nul"},
       .files = {{"in.bin", "x"}},
       .filesAfter = {{"c:nul", "0x78\r\n"}}},
      {.label = "nul alone is still the null device",
       .args = {"-q", "-b", "nul", "out.bin"},
       .files = {{"nul", "0x41\n"}, {"NUL", "0x41\n"}},
       .filesAfter = {{"out.bin", ""}}},
      {.label = "prn alone is still the file PRN",
       .args = {"-q", "-c", "in.txt", "prn"},
       .files = {{"in.txt", kDescription}},
       .filesAfter = {{"PRN", CompiledFile()}}},
  });
}

TEST(SystemFaultsTest, ListingsToAFullDeviceAreWriteErrors) {
  // /dev/full refuses every write, as a full disk does.
  const Process full = {.standardOutputTo = "/dev/full"};
  const std::string cannot = "*** Cannot write to output file `-'\n";
  const std::string file = CompiledFile();
  // Comparing in.dot with itself finds no difference, so the status 2 of --diff comes from the
  // failed write, which the other runs report as 204.
  RunCases({
      {.label = "--inspect",
       .args = {"--inspect", "in.dot"},
       .files = {{"in.dot", file}},
       .status = 204,
       .standardError = cannot,
       .process = full},
      {.label = "--inspect --json",
       .args = {"--inspect", "in.dot", "--json"},
       .files = {{"in.dot", file}},
       .status = 204,
       .standardError = cannot,
       .process = full},
      {.label = "--diff, as trouble",
       .args = {"--diff", "in.dot", "in.dot"},
       .files = {{"in.dot", file}},
       .status = 2,
       .standardError = cannot,
       .process = full},
      {.label = "a to standard output",
       .args = {"-q", "-a", "in.dot", "-"},
       .files = {{"in.dot", file}},
       .status = 204,
       .standardError = cannot,
       .process = full},
  });
}

}  // namespace
}  // namespace pincomp::e2e
