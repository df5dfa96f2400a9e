// Command T through the real binary: two lines back for every line of
// standard input, with and without -o, the errors after the lines before,
// and a failed write to standard output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

// `line` as T prints it, twice.
std::string Twice(const std::string& line) {
  // The output ends its lines with CR LF whichever ending the input had, so Twice("") is
  // "\r\n\r\n", what an empty input line gives.
  return line + "\r\n" + line + "\r\n";
}

// Input ending in LF and in CR LF must print alike. In the long-item case the quoted text is 81
// characters with its quotes; the break before it leaves the first output line with just a space
// and a backslash.
TEST(TestCommandE2eTest, PrintsEveryLineAndItsConversion) {
  const std::string literals = "esc 0x1b 'a ^m 010 ht";
  const std::string printed = "ESC 0x1B 'a ^M 010 TAB";
  RunCases({
      {.label = "literal items",
       .args = {"-qT"},
       .standardInput = literals + "\n",
       .standardOutput = Twice(printed)},
      {.label = "literal items into the old format",
       .args = {"-qoT"},
       .standardInput = literals + "\r\n",
       .standardOutput = Twice(printed)},
      {.label = "an empty line gives two empty lines",
       .args = {"-qT"},
       .standardInput = "\n",
       .standardOutput = "\r\n\r\n"},
      {.label = "no input, no output", .args = {"-qT"}},
      {.label = "strings keep their text",
       .args = {"-qoT"},
       .standardInput = "\"a  b\" \"\"\n",
       .standardOutput = Twice("\"a  b\" \"\"")},
      {.label = "references refer to parameter 1 and come back as expressions",
       .args = {"-qT"},
       .standardInput = "L+1 LH*2-3\nWORD_HL (pos_x)\n",
       .standardOutput = Twice("BYTE (res_x+1) WORD_LH ((res_x*2)-3)") + Twice("WORD_HL pos_x")},
      {.label = "a long item breaks the line before it and after it",
       .args = {"-qT"},
       .standardInput = std::string(79, 'x').insert(0, "\"") + "\" ESC\n",
       .standardOutput = Twice(" \\\r\n  \"" + std::string(79, 'x') + "\" \\\r\n  ESC")},
      {.label = "file names are ignored, the logo shown",
       .args = {"-T", "a", "b", "c"},
       .standardInput = "LF\n",
       .standardOutput = Twice("LF"),
       .standardError = kLogo},
  });
}

// Where a line fails decides how much of it is printed. One that does not compile prints nothing,
// so only the lines before it appear, each twice; one that compiles but has no old form has
// already been printed once, so its first copy stands without a second.
TEST(TestCommandE2eTest, ErrorsEndTheRunAfterTheLinesBefore) {
  RunCases({
      {.label = "a comment line is compiled",
       .args = {"-qT"},
       .standardInput = "* note\n",
       .status = 3,
       .standardError = "*** Unknown command (*) in line 1\n"},
      {.label = "an error names its line",
       .args = {"-qT"},
       .standardInput = "ESC\n\nBYTE (1\n",
       .status = 3,
       .standardOutput = Twice("ESC") + Twice(""),
       .standardError = "*** Invalid operator or missing `)' in line 3\n"},
      {.label = "a reference has no old form without a field",
       .args = {"-qoT"},
       .standardInput = "ESC\nL+1\n",
       .status = 205,
       .standardOutput = Twice("ESC") + "BYTE (res_x+1)\r\n",
       .standardError = "*** Code sequence cannot be converted to old format\n"},
      {.label = "nor has a repetition",
       .args = {"-qoT"},
       .standardInput = "REP2 ESC\n",
       .status = 205,
       .standardOutput = "REP2 ESC\r\n",
       .standardError = "*** Code sequence cannot be converted to old format\n"},
      {.label = "too long for the old format",
       .args = {"-qoT"},
       .standardInput = "\"" + std::string(130, 'x') + "\"\n",
       .status = 3,
       .standardOutput = "\"" + std::string(130, 'x') + "\"\r\n",
       .standardError = "*** Code sequence too long for converting to old format\n"},
  });
}

TEST(TestCommandE2eTest, ThePoolGrowsForTheWholeRun) {
  // Each line and its copy take 2 x 63 bytes of the pool, which holds
  // 65535: 520 lines fit, the 521st does not.
  std::string lines;
  // 520 lines take 520 x 126 = 65520 bytes and leave 15, too few for another 63. The 600 lines
  // thus run well past the limit.
  for (int i = 0; i < 600; ++i) lines += "\"" + std::string(60, 'x') + "\"\n";
  TempDir dir;
  RunResult result = RunPincomp(dir, {"-qT"}, lines);
  EXPECT_EQ(result.status, 204);
  EXPECT_EQ(result.standardError, "*** Table overflow\n");
  std::string line = "\"" + std::string(60, 'x') + "\"\r\n";
  std::string expected;
  for (int i = 0; i < 2 * 520; ++i) expected += line;
  EXPECT_EQ(result.standardOutput, expected);
}

TEST(TestCommandE2eTest, AFailedWriteToStandardOutputIsReported) {
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  pid_t child = fork();
  if (child == 0) {
    // On Linux every write to /dev/full fails with "no space left on device".
    int full = open("/dev/full", O_WRONLY);
    int null = open("/dev/null", O_WRONLY);
    dup2(in[0], 0);
    dup2(full, 1);
    // The error text is discarded, so the exit status alone decides this test.
    dup2(null, 2);
    // The program would otherwise inherit a write end of its own input pipe and never see the end
    // of that input.
    close(in[1]);
    execl(PINCOMP_BINARY, PINCOMP_BINARY, "-qT", static_cast<char*>(nullptr));
    // Reached only if execl fails; 127 cannot be mistaken for the expected 204, and _exit skips
    // the exit handlers and buffers copied from the test process.
    _exit(127);
  }
  close(in[0]);
  ASSERT_EQ(write(in[1], "ESC\n", 4), 4);
  // Must come before waitpid: with this end open the child could wait for more input while the
  // parent waits for the child.
  close(in[1]);
  int status = 0;
  waitpid(child, &status, 0);
  // The exit status has a meaning only after a normal exit, so death by a signal fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 204);
}

}  // namespace
}  // namespace pincomp::e2e
