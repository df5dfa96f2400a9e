// The command line as a user meets it: usage, logo, name derivation, opening
// files, and the statuses of failed reads and writes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/descriptions.h"
#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

// What command c writes for kDescription, compiled once in a run of its own.
std::string CompiledDescription() {
  // The static local is set on the first call and kept, so OutputNamesOfCommandC and
  // LongFormsTakeTheirWordsInAnyOrder compare against the same bytes while the compile runs once
  // per process. The lambda lets the directory, the run and its check all belong to that one
  // initialization.
  static const std::string compiled = [] {
    TempDir dir;
    dir.Write("x.txt", kDescription);
    RunResult result = RunPincomp(dir, {"-q", "-c", "x.txt"});
    // EXPECT rather than ASSERT, because a failing ASSERT returns no value and would not compile
    // in a lambda that returns a string. After a failed compile the lambda therefore goes on to
    // the read below.
    EXPECT_EQ(result.status, 0) << result.standardError;
    // The input x.txt is compiled without an output name, so the result lies in x.dot. If that
    // file is missing the function returns an empty string, which a caller has to rule out before
    // using it as an expected value.
    return dir.Read("x.dot").value_or("");
  }();
  return compiled;
}

// Equal names are judged after the extension is derived: with -c, foo.dot would be compiled into
// foo.dot, and with -r, the input a becomes a.dot and meets the given a.dot. Commands a and b keep
// names as given, so x and x collide directly. A sole - is refused because standard input has no
// name from which to derive an output.
TEST(CommandLineTest, UsageAnswersEveryCommandLineFault) {
  const std::string usage = UsageOutput();
  // These cases give just a label and arguments; the loop below fills in the status and text they
  // share. Designated initializers must follow the order in which Case declares its fields, so a
  // new case has to keep the order used here.
  std::vector<Case> cases = {
      {.label = "no arguments", .args = {}},
      {.label = "-q alone still shows logo and usage", .args = {"-q"}},
      {.label = "two commands", .args = {"-c", "-d", "x"}},
      {.label = "two commands clustered", .args = {"-cd", "x"}},
      {.label = "unknown letter", .args = {"-x", "in"}},
      {.label = "unknown letter after a command", .args = {"-cx", "in"}},
      {.label = "the letter /", .args = {"-/", "in"}},
      {.label = "no command", .args = {"-q", "in.txt"}},
      {.label = "no file", .args = {"-c"}},
      {.label = "three files", .args = {"-c", "a", "b", "c"}},
      {.label = "sole file -", .args = {"-c", "-"}},
      {.label = "c with its own output name", .args = {"-c", "foo.dot"}},
      {.label = "d with its own output name", .args = {"-d", "foo.dot"}},
      {.label = "r needs two files", .args = {"-r", "a"}},
      {.label = "r with equal names", .args = {"-r", "a", "a.dot"}},
      {.label = "a needs two files", .args = {"-a", "x"}},
      {.label = "b needs two files", .args = {"-b", "x"}},
      {.label = "a with equal names", .args = {"-a", "x", "x"}},
      {.label = "-q anywhere does not hide usage", .args = {"-q", "-c", "-q"}},
  };
  // The reference matters, since a copy would leave the cases in the vector unchanged. The loop
  // runs before the push_back calls below, so cases added later have to set status and
  // standardError themselves.
  for (Case& c : cases) {
    c.status = 1;
    c.standardError = usage;
  }
  // The output of a and b would be opened before their input is read, so
  // the same file under another name is refused too and stays as it was.
  cases.push_back({.label = "b onto its own input",
                   .args = {"-q", "-b", "list.txt", "./list.txt"},
                   .files = {{"list.txt", "0x41\n"}},
                   .status = 1,
                   .standardError = usage,
                   .filesAfter = {{"list.txt", "0x41\n"}}});
  // Comparing the two names cannot find this one: - and list.txt differ as text, and the match
  // shows only when the file behind standard input is compared with the output. The check of
  // list.txt afterwards would catch an output opened, and so emptied, too early.
  cases.push_back({.label = "b onto its own standard input",
                   .args = {"-q", "-b", "-", "list.txt"},
                   .files = {{"list.txt", "0x41\n"}},
                   .status = 1,
                   .standardError = usage,
                   .filesAfter = {{"list.txt", "0x41\n"}},
                   .inputFile = "list.txt"});
  // The device name counts in either case of its letters, so nul and NUL are one device and the
  // command is refused as it would be for x and x.
  cases.push_back({.label = "a from one device onto itself",
                   .args = {"-q", "-a", "nul", "NUL"},
                   .status = 1,
                   .standardError = usage});
  // The file sub/keep is there so that the directory sub exists. Without it the path sub/../x.bin
  // would not resolve, and the case would no longer name the input a second way.
  cases.push_back({.label = "a onto its own input",
                   .args = {"-q", "-a", "x.bin", "sub/../x.bin"},
                   .files = {{"x.bin", "AB"}, {"sub/keep", ""}},
                   .status = 1,
                   .standardError = usage,
                   .filesAfter = {{"x.bin", "AB"}}});
  // A link is given as its own name, then its target: y.bin leads to x.bin. Writing through the
  // link would overwrite the input, so it is the target whose bytes are checked afterwards.
  cases.push_back({.label = "a onto a link to its input",
                   .args = {"-q", "-a", "x.bin", "y.bin"},
                   .files = {{"x.bin", "AB"}},
                   .links = {{"y.bin", "x.bin"}},
                   .status = 1,
                   .standardError = usage,
                   .filesAfter = {{"x.bin", "AB"}}});
  RunCases(cases);
}

// No case here supplies its input file, so each run stops at opening it and the message reveals
// the name that was derived. Commands a, b and c keep the name as given, while d and r put .dot in
// place of an extension or add it: foo and foo.txt both become foo.dot. The name - is an ordinary
// file name for a and r.
TEST(CommandLineTest, InputNamesOfEachCommand) {
  auto cannot_open = [](const std::string& name) {
    // The name stands between a backtick and an apostrophe, and the message ends with a line feed;
    // the expected text needs these exact characters.
    return "*** Cannot open input file `" + name + "'\n";
  };
  // A slash can start a switch, as in /q, so the absolute path checks that the word after -c is
  // still taken as a file. The long name has 304 characters, more than the 255 that Linux file
  // systems usually allow, so it cannot be opened, yet the message must show it uncut.
  std::vector<Case> cases = {
      {.label = "c keeps the name",
       .args = {"-q", "-c", "foo.txt"},
       .status = 1,
       .standardError = cannot_open("foo.txt")},
      {.label = "c without extension",
       .args = {"-q", "-c", "foo"},
       .status = 1,
       .standardError = cannot_open("foo")},
      {.label = "d adds .dot",
       .args = {"-q", "-d", "foo"},
       .status = 1,
       .standardError = cannot_open("foo.dot")},
      {.label = "d replaces the extension",
       .args = {"-q", "-d", "foo.txt"},
       .status = 1,
       .standardError = cannot_open("foo.dot")},
      {.label = "d with two names",
       .args = {"-q", "-d", "foo", "out.txt"},
       .status = 1,
       .standardError = cannot_open("foo.dot")},
      {.label = "r adds .dot",
       .args = {"-q", "-r", "a", "b"},
       .status = 1,
       .standardError = cannot_open("a.dot")},
      {.label = "r with - as input",
       .args = {"-q", "-r", "-", "b"},
       .status = 1,
       .standardError = cannot_open("-.dot")},
      {.label = "a keeps the name",
       .args = {"-q", "-a", "x", "y"},
       .status = 1,
       .standardError = cannot_open("x")},
      {.label = "a reads a file named -",
       .args = {"-q", "-a", "-", "y"},
       .status = 1,
       .standardError = cannot_open("-")},
      {.label = "b keeps the name",
       .args = {"-q", "-b", "x", "y"},
       .status = 1,
       .standardError = cannot_open("x")},
      {.label = "-- ends the options",
       .args = {"-q", "-c", "--", "-x"},
       .status = 1,
       .standardError = cannot_open("-x")},
      {.label = "/ is a switch character",
       .args = {"/q", "/c", "foo"},
       .status = 1,
       .standardError = cannot_open("foo")},
      {.label = "clustered letters",
       .args = {"-qc", "foo"},
       .status = 1,
       .standardError = cannot_open("foo")},
      {.label = "an absolute path is a file name",
       .args = {"-q", "-c", "@DIR@/missing.txt"},
       .status = 1,
       .standardError = cannot_open("@DIR@/missing.txt")},
      {.label = "the logo comes first",
       .args = {"-c", "foo"},
       .status = 1,
       .standardError = kLogo + cannot_open("foo")},
      {.label = "a long name is kept whole",
       .args = {"-q", "-c", std::string(300, 'n') + ".txt"},
       .status = 1,
       .standardError = cannot_open(std::string(300, 'n') + ".txt")},
  };
  RunCases(cases);
}

TEST(CommandLineTest, OutputNamesOfCommandC) {
  const std::string dot = CompiledDescription();
  // The length 6 is passed because the expected text holds zero bytes; built from the literal
  // alone, the string would end after DOT. The assertion also stops the test when
  // CompiledDescription returned an empty string, before that could serve as the expected content
  // of the cases.
  ASSERT_EQ(dot.substr(0, 6), std::string("DOT\0\3\0", 6));
  // The file dir.d/keep makes the directory exist beforehand, since a missing directory is not
  // created: nodir/out ends in an error. In the case where -q follows foo, it is no longer an
  // option but the output name, so the logo still appears and the result goes to -q.dot.
  std::vector<Case> cases = {
      {.label = "foo.txt gives foo.dot",
       .args = {"-q", "-c", "foo.txt"},
       .files = {{"foo.txt", kDescription}},
       .filesAfter = {{"foo.dot", dot}}},
      {.label = "foo gives foo.dot",
       .args = {"-q", "-c", "foo"},
       .files = {{"foo", kDescription}},
       .filesAfter = {{"foo.dot", dot}}},
      {.label = "an output with an extension keeps it",
       .args = {"-q", "-c", "foo", "out.bin"},
       .files = {{"foo", kDescription}},
       .filesAfter = {{"out.bin", dot}, {"out.bin.dot", {}}}},
      {.label = "dir.d/out gets .dot",
       .args = {"-q", "-c", "foo", "dir.d/out"},
       .files = {{"foo", kDescription}, {"dir.d/keep", ""}},
       .filesAfter = {{"dir.d/out.dot", dot}}},
      {.label = "- reads standard input",
       .args = {"-q", "-c", "-", "out"},
       .standardInput = kDescription,
       .filesAfter = {{"out.dot", dot}}},
      {.label = "an output named - becomes -.dot",
       .args = {"-q", "-c", "foo", "-"},
       .files = {{"foo", kDescription}},
       .filesAfter = {{"-.dot", dot}}},
      {.label = "options end at the first file",
       .args = {"-c", "foo", "-q"},
       .files = {{"foo", kDescription}},
       .standardError = kLogo,
       .filesAfter = {{"-q.dot", dot}}},
      {.label = "absolute paths",
       .args = {"-q", "-c", "@DIR@/foo.txt"},
       .files = {{"foo.txt", kDescription}},
       .filesAfter = {{"foo.dot", dot}}},
      {.label = "the device NUL gets no extension",
       .args = {"-q", "-c", "foo", "nul"},
       .files = {{"foo", kDescription}},
       .filesAfter = {{"nul", {}}, {"NUL", {}}, {"nul.dot", {}}}},
      {.label = "an unopenable output",
       .args = {"-q", "-c", "foo", "nodir/out"},
       .files = {{"foo", kDescription}},
       .status = 1,
       .standardError = "*** Cannot open output file `nodir/out.dot'\n"},
      {.label = "the logo is shown once",
       .args = {"-c", "foo"},
       .files = {{"foo", kDescription}},
       .standardError = kLogo,
       .filesAfter = {{"foo.dot", dot}}},
  };
  RunCases(cases);
}

// The null device opens and reads as empty, so the run gets past the file errors and fails in
// compiling instead, with status 3 rather than 1.
TEST(CommandLineTest, EmptyInputFromTheNullDevice) {
  TempDir dir;
  RunResult result = RunPincomp(dir, {"-q", "-c", "NUL", "out"});
  EXPECT_EQ(result.status, 3);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix. Further messages may follow the first one without failing the test.
  EXPECT_EQ(result.standardError.rfind("*** Missing declaration: ENV_NAME\n", 0), 0u);
  // A compile that fails must leave no output file behind.
  EXPECT_FALSE(dir.Read("out.dot").has_value());
}

// Both cases get past opening their files and fail later, which gives status 204 instead of the 1
// of a file that cannot be opened.
TEST(CommandLineTest, ReadAndWriteErrors) {
  // On Linux a directory can be opened for reading, but reading from it fails. Likewise /dev/full
  // accepts being opened and then reports a full disk on writing. The link is named full.dot
  // because the command adds .dot to the output name full.
  RunCases({
      {.label = "reading a directory fails",
       .args = {"-q", "-c", "dir", "out"},
       .files = {{"dir/x", ""}},
       .status = 204,
       .standardError = "*** Cannot read input file `dir'\n",
       .filesAfter = {{"out.dot", {}}}},
      {.label = "a full device fails at closing",
       .args = {"-q", "-c", "foo", "full"},
       .files = {{"foo", kDescription}},
       .links = {{"full.dot", "/dev/full"}},
       .status = 204,
       .standardError = "*** Cannot write to output file `full.dot'\n"},
  });
}

// What --help writes: every form of the command line, the name rules and
// where the manual page is. It is no usage text: that answers a fault.
TEST(CommandLineTest, HelpListsEveryForm) {
  TempDir dir;
  const RunResult help = RunPincomp(dir, {"--help"});
  ASSERT_EQ(help.status, 0);
  EXPECT_EQ(help.standardError, "");
  // Index 0 is valid even for an empty string, where it yields a zero byte. Empty output would
  // thus pass here and be caught by the searches below.
  EXPECT_NE(help.standardOutput[0], '\n');
  // The two leading blanks, and the blank or line end after most entries, tie the match to an
  // indented entry, so that a mention of the same letters inside a sentence does not satisfy it.
  for (const char* form :
       {"  pincomp <command> [<options>] <input_file> [<output_file>]\n",
        "  pincomp --inspect <file> [--json]\n", "  pincomp --diff <file_a> <file_b> [--json]\n",
        "  pincomp --help         (or -h)\n", "  pincomp --version\n", "  -a IN OUT ",
        "  -b IN OUT ", "  -c IN [OUT] ", "  -d IN [OUT] ", "  -r IN OUT ", "  -T ", "  -o ",
        "  -q ", "  -  is standard input", "after --", "man pincomp"}) {
    EXPECT_NE(help.standardOutput.find(form), std::string::npos) << form;
  }
  // Each turn measures from lineStart up to the line feed, which is not counted: for "ab\ncd\n"
  // the line feeds lie at 2 and 5, the starts at 0 and 3, and both lengths are 2. A line of 80
  // characters passes and one of 81 fails. Text after the last line feed is not measured.
  size_t lineStart = 0;
  for (size_t end; (end = help.standardOutput.find('\n', lineStart)) != std::string::npos;
       lineStart = end + 1) {
    EXPECT_LE(end - lineStart, 80u) << help.standardOutput.substr(lineStart, end - lineStart);
  }
}

// The long forms answer on standard output without the logo; their own
// words, -q and the file names stand in any order. Every other arrangement
// is a fault of the command line like any other, answered by the usage text.
TEST(CommandLineTest, LongFormsTakeTheirWordsInAnyOrder) {
  // The expected answers come from runs of the plain forms, so the cases check that other
  // arrangements answer alike, not what the answer says. Only the version line is written out in
  // full.
  const std::string usage = UsageOutput();
  const std::string help = [] {
    TempDir dir;
    return RunPincomp(dir, {"--help"}).standardOutput;
  }();
  const std::string dot = CompiledDescription();
  const std::string inspected = [&] {
    TempDir dir;
    dir.Write("a.dot", dot);
    return RunPincomp(dir, {"--inspect", "a"}).standardOutput;
  }();
  const std::string json = [&] {
    TempDir dir;
    dir.Write("a.dot", dot);
    return RunPincomp(dir, {"--inspect", "a", "--json"}).standardOutput;
  }();
  // Both files hold the same bytes, so this is the answer for two equal files.
  const std::string diffed = [&] {
    TempDir dir;
    dir.Write("a.dot", dot);
    dir.Write("b.dot", dot);
    return RunPincomp(dir, {"--diff", "a", "b"}).standardOutput;
  }();
  // Both files exist in every case, so a refused arrangement such as --inspect with two files is
  // refused for its words and not for a missing input. The names missing.dot and -x.dot are
  // deliberately not among them.
  const std::vector<FileBytes> files = {{"a.dot", dot}, {"b.dot", dot}};
  // A usage fault and an unopenable file both give status 1, so the text on standard error is what
  // tells them apart. After --, the word -x is a name and gets .dot like any other. Naming
  // standard input twice is well formed as a command line and has its own message and status 2.
  // The word --json may stand before --inspect, but a file name ahead of --diff is refused.
  std::vector<Case> cases = {
      {.label = "--help", .args = {"--help"}, .standardOutput = help},
      {.label = "-h", .args = {"-h"}, .standardOutput = help},
      {.label = "-q before --help", .args = {"-q", "--help"}, .standardOutput = help},
      {.label = "-q after -h", .args = {"-h", "-q"}, .standardOutput = help},
      {.label = "--version", .args = {"--version"}, .standardOutput = "pincomp 1.2d\n"},
      {.label = "-q after --version",
       .args = {"--version", "-q"},
       .standardOutput = "pincomp 1.2d\n"},
      {.label = "--inspect", .args = {"--inspect", "a"}, .standardOutput = inspected},
      {.label = "--json last", .args = {"--inspect", "a", "--json"}, .standardOutput = json},
      {.label = "--json before the file",
       .args = {"--inspect", "--json", "a"},
       .standardOutput = json},
      {.label = "--json first", .args = {"--json", "--inspect", "a"}, .standardOutput = json},
      {.label = "-q beside --inspect",
       .args = {"-q", "--inspect", "a", "-q"},
       .standardOutput = inspected},
      {.label = "--diff", .args = {"--diff", "a", "b"}, .standardOutput = diffed},
      {.label = "-q before --diff", .args = {"-q", "--diff", "a", "b"}, .standardOutput = diffed},
      {.label = "--diff between its names",
       .args = {"a", "--diff", "b"},
       .status = 1,
       .standardError = usage},
      {.label = "a name after --",
       .args = {"--inspect", "--", "-x"},
       .status = 1,
       .standardError = "*** Cannot open input file `-x.dot'\n"},
      {.label = "standard input twice",
       .args = {"--diff", "-", "-"},
       .status = 2,
       .standardError = "*** Standard input cannot be both files\n"},
      {.label = "--help with a file", .args = {"--help", "x"}, .status = 1, .standardError = usage},
      {.label = "--help with --json",
       .args = {"--help", "--json"},
       .status = 1,
       .standardError = usage},
      {.label = "-h with a file", .args = {"-h", "x"}, .status = 1, .standardError = usage},
      {.label = "-h among the letters", .args = {"-ch", "x"}, .status = 1, .standardError = usage},
      {.label = "--version twice",
       .args = {"--version", "--version"},
       .status = 1,
       .standardError = usage},
      {.label = "--help and --version",
       .args = {"--help", "--version"},
       .status = 1,
       .standardError = usage},
      {.label = "another long word", .args = {"--verbose"}, .status = 1, .standardError = usage},
      {.label = "a cut --version", .args = {"--versio"}, .status = 1, .standardError = usage},
      {.label = "--inspect alone", .args = {"--inspect"}, .status = 1, .standardError = usage},
      {.label = "--inspect with two files",
       .args = {"--inspect", "a", "b"},
       .status = 1,
       .standardError = usage},
      {.label = "--diff with one file",
       .args = {"--diff", "a", "--json"},
       .status = 1,
       .standardError = usage},
      {.label = "--json twice",
       .args = {"--inspect", "a", "--json", "--json"},
       .status = 1,
       .standardError = usage},
      {.label = "--json alone", .args = {"--json"}, .status = 1, .standardError = usage},
      {.label = "an unknown option",
       .args = {"--inspect", "a", "-x"},
       .status = 1,
       .standardError = usage},
      {.label = "a command letter",
       .args = {"--inspect", "-c", "a"},
       .status = 1,
       .standardError = usage},
      {.label = "a missing file gets d's extension",
       .args = {"--inspect", "missing"},
       .status = 1,
       .standardError = "*** Cannot open input file `missing.dot'\n"},
  };
  // This replaces whatever files a case names, so a case added above cannot bring its own input
  // unless this assignment changes.
  for (Case& c : cases) c.files = files;
  RunCases(cases);
}

}  // namespace
}  // namespace pincomp::e2e
