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
  static const std::string compiled = [] {
    TempDir dir;
    dir.Write("x.txt", kDescription);
    RunResult result = RunPincomp(dir, {"-q", "-c", "x.txt"});
    EXPECT_EQ(result.status, 0) << result.standardError;
    return dir.Read("x.dot").value_or("");
  }();
  return compiled;
}

std::string NotAvailable(const std::string& what) {
  return "*** " + what + " is not available in this version\n";
}

TEST(CommandLineTest, UsageAnswersEveryCommandLineFault) {
  const std::string usage = UsageOutput();
  std::vector<Case> cases = {
      {"no arguments", {}},
      {"-q alone still shows logo and usage", {"-q"}},
      {"two commands", {"-c", "-d", "x"}},
      {"two commands clustered", {"-cd", "x"}},
      {"unknown letter", {"-x", "in"}},
      {"unknown letter after a command", {"-cx", "in"}},
      {"the letter /", {"-/", "in"}},
      {"no command", {"-q", "in.txt"}},
      {"no file", {"-c"}},
      {"three files", {"-c", "a", "b", "c"}},
      {"sole file -", {"-c", "-"}},
      {"c with its own output name", {"-c", "foo.dot"}},
      {"d with its own output name", {"-d", "foo.dot"}},
      {"r needs two files", {"-r", "a"}},
      {"r with equal names", {"-r", "a", "a.dot"}},
      {"a needs two files", {"-a", "x"}},
      {"b needs two files", {"-b", "x"}},
      {"a with equal names", {"-a", "x", "x"}},
      {"-q anywhere does not hide usage", {"-q", "-c", "-q"}},
  };
  for (Case& c : cases) {
    c.status = 1;
    c.standardError = usage;
  }
  // The output of a and b would be opened before their input is read, so
  // the same file under another name is refused too and stays as it was.
  cases.push_back({"b onto its own input",
                   {"-q", "-b", "list.txt", "./list.txt"},
                   {{"list.txt", "0x41\n"}},
                   {},
                   {},
                   1,
                   "",
                   usage,
                   {{"list.txt", "0x41\n"}}});
  cases.push_back({"b onto its own standard input",
                   {"-q", "-b", "-", "list.txt"},
                   {{"list.txt", "0x41\n"}},
                   {},
                   {},
                   1,
                   "",
                   usage,
                   {{"list.txt", "0x41\n"}},
                   "list.txt"});
  cases.push_back(
      {"a from one device onto itself", {"-q", "-a", "nul", "NUL"}, {}, {}, {}, 1, "", usage});
  cases.push_back({"a onto its own input",
                   {"-q", "-a", "x.bin", "sub/../x.bin"},
                   {{"x.bin", "AB"}, {"sub/keep", ""}},
                   {},
                   {},
                   1,
                   "",
                   usage,
                   {{"x.bin", "AB"}}});
  cases.push_back({"a onto a link to its input",
                   {"-q", "-a", "x.bin", "y.bin"},
                   {{"x.bin", "AB"}},
                   {{"y.bin", "x.bin"}},
                   {},
                   1,
                   "",
                   usage,
                   {{"x.bin", "AB"}}});
  RunCases(cases);
}

TEST(CommandLineTest, InputNamesOfEachCommand) {
  auto cannot_open = [](const std::string& name) {
    return "*** Cannot open input file `" + name + "'\n";
  };
  std::vector<Case> cases = {
      {"c keeps the name", {"-q", "-c", "foo.txt"}, {}, {}, {}, 1, "", cannot_open("foo.txt")},
      {"c without extension", {"-q", "-c", "foo"}, {}, {}, {}, 1, "", cannot_open("foo")},
      {"d adds .dot", {"-q", "-d", "foo"}, {}, {}, {}, 1, "", cannot_open("foo.dot")},
      {"d replaces the extension",
       {"-q", "-d", "foo.txt"},
       {},
       {},
       {},
       1,
       "",
       cannot_open("foo.dot")},
      {"d with two names",
       {"-q", "-d", "foo", "out.txt"},
       {},
       {},
       {},
       1,
       "",
       cannot_open("foo.dot")},
      {"r adds .dot", {"-q", "-r", "a", "b"}, {}, {}, {}, 1, "", cannot_open("a.dot")},
      {"r with - as input", {"-q", "-r", "-", "b"}, {}, {}, {}, 1, "", cannot_open("-.dot")},
      {"a keeps the name", {"-q", "-a", "x", "y"}, {}, {}, {}, 1, "", cannot_open("x")},
      {"a reads a file named -", {"-q", "-a", "-", "y"}, {}, {}, {}, 1, "", cannot_open("-")},
      {"b keeps the name", {"-q", "-b", "x", "y"}, {}, {}, {}, 1, "", cannot_open("x")},
      {"-- ends the options", {"-q", "-c", "--", "-x"}, {}, {}, {}, 1, "", cannot_open("-x")},
      {"/ is a switch character", {"/q", "/c", "foo"}, {}, {}, {}, 1, "", cannot_open("foo")},
      {"clustered letters", {"-qc", "foo"}, {}, {}, {}, 1, "", cannot_open("foo")},
      {"an absolute path is a file name",
       {"-q", "-c", "@DIR@/missing.txt"},
       {},
       {},
       {},
       1,
       "",
       cannot_open("@DIR@/missing.txt")},
      {"the logo comes first", {"-c", "foo"}, {}, {}, {}, 1, "", kLogo + cannot_open("foo")},
      {"a long name is kept whole",
       {"-q", "-c", std::string(300, 'n') + ".txt"},
       {},
       {},
       {},
       1,
       "",
       cannot_open(std::string(300, 'n') + ".txt")},
  };
  RunCases(cases);
}

TEST(CommandLineTest, OutputNamesOfCommandC) {
  const std::string dot = CompiledDescription();
  ASSERT_EQ(dot.substr(0, 6), std::string("DOT\0\3\0", 6));
  std::vector<Case> cases = {
      {"foo.txt gives foo.dot",
       {"-q", "-c", "foo.txt"},
       {{"foo.txt", kDescription}},
       {},
       {},
       0,
       "",
       "",
       {{"foo.dot", dot}}},
      {"foo gives foo.dot",
       {"-q", "-c", "foo"},
       {{"foo", kDescription}},
       {},
       {},
       0,
       "",
       "",
       {{"foo.dot", dot}}},
      {"an output with an extension keeps it",
       {"-q", "-c", "foo", "out.bin"},
       {{"foo", kDescription}},
       {},
       {},
       0,
       "",
       "",
       {{"out.bin", dot}, {"out.bin.dot", {}}}},
      {"dir.d/out gets .dot",
       {"-q", "-c", "foo", "dir.d/out"},
       {{"foo", kDescription}, {"dir.d/keep", ""}},
       {},
       {},
       0,
       "",
       "",
       {{"dir.d/out.dot", dot}}},
      {"- reads standard input",
       {"-q", "-c", "-", "out"},
       {},
       {},
       kDescription,
       0,
       "",
       "",
       {{"out.dot", dot}}},
      {"an output named - becomes -.dot",
       {"-q", "-c", "foo", "-"},
       {{"foo", kDescription}},
       {},
       {},
       0,
       "",
       "",
       {{"-.dot", dot}}},
      {"options end at the first file",
       {"-c", "foo", "-q"},
       {{"foo", kDescription}},
       {},
       {},
       0,
       "",
       kLogo,
       {{"-q.dot", dot}}},
      {"absolute paths",
       {"-q", "-c", "@DIR@/foo.txt"},
       {{"foo.txt", kDescription}},
       {},
       {},
       0,
       "",
       "",
       {{"foo.dot", dot}}},
      {"the device NUL gets no extension",
       {"-q", "-c", "foo", "nul"},
       {{"foo", kDescription}},
       {},
       {},
       0,
       "",
       "",
       {{"nul", {}}, {"NUL", {}}, {"nul.dot", {}}}},
      {"an unopenable output",
       {"-q", "-c", "foo", "nodir/out"},
       {{"foo", kDescription}},
       {},
       {},
       1,
       "",
       "*** Cannot open output file `nodir/out.dot'\n"},
      {"the logo is shown once",
       {"-c", "foo"},
       {{"foo", kDescription}},
       {},
       {},
       0,
       "",
       kLogo,
       {{"foo.dot", dot}}},
  };
  RunCases(cases);
}

TEST(CommandLineTest, EmptyInputFromTheNullDevice) {
  TempDir dir;
  RunResult result = RunPincomp(dir, {"-q", "-c", "NUL", "out"});
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.standardError.rfind("*** Missing declaration: ENV_NAME\n", 0), 0u);
  EXPECT_FALSE(dir.Read("out.dot").has_value());
}

TEST(CommandLineTest, ReadAndWriteErrors) {
  RunCases({
      {"reading a directory fails",
       {"-q", "-c", "dir", "out"},
       {{"dir/x", ""}},
       {},
       {},
       204,
       "",
       "*** Cannot read input file `dir'\n",
       {{"out.dot", {}}}},
      {"a full device fails at closing",
       {"-q", "-c", "foo", "full"},
       {{"foo", kDescription}},
       {{"full.dot", "/dev/full"}},
       {},
       204,
       "",
       "*** Cannot write to output file `full.dot'\n"},
  });
}

TEST(CommandLineTest, CommandsNotYetAvailable) {
  RunCases({
      {"a opens its input first",
       {"-q", "-a", "x", "y"},
       {{"x", "AB"}},
       {},
       {},
       254,
       "",
       NotAvailable("Command -a"),
       {{"y", {}}}},
      {"b", {"-q", "-b", "x", "y"}, {{"x", "0x41"}}, {}, {}, 254, "", NotAvailable("Command -b")},
      {"T ignores file names",
       {"-T", "a", "b", "c"},
       {},
       {},
       {},
       254,
       "",
       kLogo + NotAvailable("Command -T")},
      {"T with -o", {"-qoT"}, {}, {}, {}, 254, "", NotAvailable("Command -T")},
  });
}

}  // namespace
}  // namespace pincomp::e2e
