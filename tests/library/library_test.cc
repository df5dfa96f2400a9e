// The library holds no state of its own: every call depends on its
// arguments alone. Each call is made twice in one process and on several
// threads at once, and every result must equal the others and what a fresh
// process of the program gives for the same input.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_harness.h"
#include "pincomp/pincomp.h"

namespace pincomp {
namespace {

using e2e::ReadFileBytes;
using e2e::RunPincomp;
using e2e::TempDir;

// What one call gave: its status, its bytes or text, the lines it
// reports, as the program writes them to standard error, and the input line
// that its message names (0 for none).
struct Outcome {
  int status;
  std::string bytes;
  std::string messages;
  long line;
  bool operator==(const Outcome&) const = default;
};

std::string Messages(const Diagnostic& diagnostic) {
  if (diagnostic.ok()) return {};
  std::string text;
  for (const std::string& note : diagnostic.notes) text += "*** " + note + "\n";
  return text + "*** " + diagnostic.message + "\n";
}

Outcome OutcomeOf(const Diagnostic& diagnostic, std::string bytes) {
  return {diagnostic.status, std::move(bytes), Messages(diagnostic), diagnostic.line};
}

// The line that the last message of `messages` names ("... in line 12",
// "... at end of line 12", "... (line 12)"); 0 when it names none.
long LineOfMessage(const std::string& messages) {
  const size_t last = messages.rfind("*** ");
  if (last == std::string::npos) return 0;
  long line = 0;
  for (size_t at = messages.find("line ", last); at != std::string::npos;
       at = messages.find("line ", at + 1)) {
    const size_t digits = at + 5;
    if (digits < messages.size() && std::isdigit(static_cast<unsigned char>(messages[digits]))) {
      line = std::stol(messages.substr(digits));
    }
  }
  return line;
}

// A writer whose every write fails, as on a full disk.
class FailingWriter : public Writer {
 public:
  bool Write(const void*, size_t) override { return false; }
};

std::string Example(const std::string& name) {
  return ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name);
}

// A call of the library, and the command line that does the same job: its
// input as in.txt, in.dot or standard input, its output (if any) as the file
// `output`, read back as the call's bytes.
struct Job {
  std::string label;
  std::function<Outcome()> call;
  std::vector<std::string> args;
  std::string inputName;
  std::string input;
  std::string output;       // empty: the result is standard output
  bool fullOutput = false;  // `output` is a link to the full device
};

Outcome Compiled(const std::string& text, int version) {
  ParamFile file;
  Diagnostic result = Compile(text, file, {"in.txt", "out.dot"});
  if (result.ok()) result = Convert(file, version);
  std::string bytes;
  if (result.ok()) result = WriteParamFile(file, &bytes);
  return OutcomeOf(result, bytes);
}

Outcome Decompiled(const std::string& bytes, int version, const std::string& output = "out.txt") {
  ParamFile file;
  Diagnostic result = ReadParamFile(bytes, file, {"in.dot", output});
  if (result.ok()) result = Convert(file, version);
  std::string text;
  if (result.ok()) result = Decompile(file, &text, {"in.dot", output});
  return OutcomeOf(result, text);
}

Outcome Converted(const std::string& bytes, int version) {
  ParamFile file;
  Diagnostic result = ReadParamFile(bytes, file, {"in.dot", "out.dot"});
  if (result.ok()) result = Convert(file, version);
  std::string out;
  if (result.ok()) result = WriteParamFile(file, &out);
  return OutcomeOf(result, out);
}

Outcome Dumped(const std::string& bytes) {
  StringReader in(bytes);
  StringWriter out;
  const Diagnostic result = Dump(in, out, {"in.dot", "out.txt"});
  return OutcomeOf(result, out.bytes);
}

// Command `command` (c, r, d or a) of `input` as a call whose writer fails
// at once, as the full device does; its output named `output`.
Outcome Failed(char command, const std::string& input, const std::string& output) {
  const Names names{command == 'c' ? "in.txt" : "in.dot", output};
  FailingWriter out;
  ParamFile file;
  Diagnostic result;
  if (command == 'a') {
    StringReader in(input);
    result = Dump(in, out, names);
  } else {
    result = command == 'c' ? Compile(input, file, names) : ReadParamFile(input, file, names);
    if (result.ok()) {
      result = command == 'd' ? Decompile(file, out, names) : WriteParamFile(file, out, names);
    }
  }
  return OutcomeOf(result, "");
}

Outcome Undumped(const std::string& text) {
  StringReader in(text);
  StringWriter out;
  const Diagnostic result = Undump(in, out, {"in.txt", "out.bin"});
  return OutcomeOf(result, out.bytes);
}

Outcome RoundTripped(const std::string& lines, bool oldFormat) {
  RoundTrip test(oldFormat);
  std::string printed;
  const Diagnostic result = test.Lines(lines, &printed);
  return OutcomeOf(result, printed);
}

std::vector<Job> Jobs() {
  std::vector<Job> jobs;
  const std::string dot24 = Example("dot24.txt");  // one that the old format holds
  // A parameter file of each version, and one damaged in its pool.
  std::string current;
  std::string old;
  {
    ParamFile file;
    EXPECT_TRUE(Compile(dot24, file).ok());
    EXPECT_TRUE(WriteParamFile(file, &current).ok());
    EXPECT_TRUE(Convert(file, 1).ok());
    EXPECT_TRUE(WriteParamFile(file, &old).ok());
  }
  std::string damaged = current;
  damaged[220 + 40] = '\x7e';  // an opcode that no sequence holds, inside INIT1
  for (const char* name : {"dot9.txt", "dot24.txt", "page.txt", "bitmap.txt"}) {
    const std::string text = Example(name);
    jobs.push_back({std::string("c ") + name,
                    [text] { return Compiled(text, 3); },
                    {"-q", "-c", "in.txt", "out.dot"},
                    "in.txt",
                    text,
                    "out.dot"});
    jobs.push_back({std::string("c -o ") + name,
                    [text] { return Compiled(text, 1); },
                    {"-q", "-c", "-o", "in.txt", "out.dot"},
                    "in.txt",
                    text,
                    "out.dot"});
  }
  const std::string missing = "TYPE=BITMAP\nENV_NAME=X\n";
  jobs.push_back({"c with missing declarations",
                  [missing] { return Compiled(missing, 3); },
                  {"-q", "-c", "in.txt", "out.dot"},
                  "in.txt",
                  missing,
                  "out.dot"});
  const std::string unknown = "ENV_NAME=X\nINIT1=ESC FOO\n";
  jobs.push_back({"c with an unknown word",
                  [unknown] { return Compiled(unknown, 3); },
                  {"-q", "-c", "in.txt", "out.dot"},
                  "in.txt",
                  unknown,
                  "out.dot"});
  for (const auto& [label, bytes] :
       {std::pair{"current", current}, std::pair{"old", old}, std::pair{"damaged", damaged}}) {
    const std::string file = bytes;
    jobs.push_back({std::string("d ") + label,
                    [file] { return Decompiled(file, 3); },
                    {"-q", "-d", "in.dot", "out.txt"},
                    "in.dot",
                    file,
                    "out.txt"});
    jobs.push_back({std::string("d -o ") + label,
                    [file] { return Decompiled(file, 1); },
                    {"-q", "-d", "-o", "in.dot", "out.txt"},
                    "in.dot",
                    file,
                    "out.txt"});
    jobs.push_back({std::string("r ") + label,
                    [file] { return Converted(file, 3); },
                    {"-q", "-r", "in.dot", "out.dot"},
                    "in.dot",
                    file,
                    "out.dot"});
    jobs.push_back({std::string("r -o ") + label,
                    [file] { return Converted(file, 1); },
                    {"-q", "-r", "-o", "in.dot", "out.dot"},
                    "in.dot",
                    file,
                    "out.dot"});
    jobs.push_back({std::string("a ") + label,
                    [file] { return Dumped(file); },
                    {"-q", "-a", "in.dot", "out.txt"},
                    "in.dot",
                    file,
                    "out.txt"});
  }
  // To standard output, the text names its input.
  jobs.push_back({"d to standard output",
                  [current] { return Decompiled(current, 3, "-"); },
                  {"-q", "-d", "in.dot", "-"},
                  "in.dot",
                  current,
                  ""});
  // Each command that writes a file, to the full device.
  for (const char command : {'c', 'r', 'd', 'a'}) {
    const bool text = command == 'c';
    const std::string input = text ? dot24 : current;
    const std::string output = command == 'c' || command == 'r' ? "full.dot" : "full.txt";
    jobs.push_back({std::string(1, command) + " to a full device",
                    [command, input, output] { return Failed(command, input, output); },
                    {"-q", std::string("-") + command, text ? "in.txt" : "in.dot", output},
                    text ? "in.txt" : "in.dot",
                    input,
                    output,
                    true});
  }
  const std::string list = Dumped(current).bytes + "\"text\" ESC 0x41 'x ^M\n";
  jobs.push_back({"b",
                  [list] { return Undumped(list); },
                  {"-q", "-b", "in.txt", "out.bin"},
                  "in.txt",
                  list,
                  "out.bin"});
  const std::string bad_list = "0x41 0x42\nNOPE\n";
  jobs.push_back({"b with an unknown word",
                  [bad_list] { return Undumped(bad_list); },
                  {"-q", "-b", "in.txt", "out.bin"},
                  "in.txt",
                  bad_list,
                  "out.bin"});
  const std::string lines = "ESC '@ 27 0x1b \\\n  LONG_LH 123456 BYTE ((ONE_LF*3)+7)\nL+3 LH-2\n";
  jobs.push_back(
      {"T", [lines] { return RoundTripped(lines, false); }, {"-q", "-T"}, "", lines, ""});
  jobs.push_back(
      {"T -o", [lines] { return RoundTripped(lines, true); }, {"-q", "-T", "-o"}, "", lines, ""});
  return jobs;
}

// What a fresh process of the program gives for `job`.
Outcome FreshProcess(const Job& job) {
  TempDir dir;
  std::string input;
  if (job.inputName.empty()) {
    input = job.input;
  } else {
    dir.Write(job.inputName, job.input);
  }
  if (job.fullOutput) dir.Link(job.output, "/dev/full");
  const e2e::RunResult run = RunPincomp(dir, job.args, input);
  std::string bytes = run.standardOutput;
  if (!job.output.empty() && !job.fullOutput) bytes = dir.Read(job.output).value_or("");
  return {run.status, bytes, run.standardError, LineOfMessage(run.standardError)};
}

TEST(LibraryTest, EveryCallGivesWhatAFreshProcessGives) {
  for (const Job& job : Jobs()) {
    SCOPED_TRACE(job.label);
    const Outcome expected = FreshProcess(job);
    EXPECT_EQ(job.call(), expected);
    EXPECT_EQ(job.call(), expected) << "the second call in the process differs";
  }
}

TEST(LibraryTest, CallsOnSeveralThreadsAtOnceDoNotSeeEachOther) {
  const std::vector<Job> jobs = Jobs();
  std::vector<Outcome> expected;
  for (const Job& job : jobs) expected.push_back(job.call());
  constexpr int THREADS = 8;
  std::vector<std::vector<Outcome>> results(THREADS);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&jobs, &results, t] {
      // Each thread takes the jobs in another order, twice over.
      for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < jobs.size(); ++i) {
          results[t].push_back(jobs[(i + t) % jobs.size()].call());
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < THREADS; ++t) {
    for (size_t k = 0; k < results[t].size(); ++k) {
      const size_t job = (k % jobs.size() + t) % jobs.size();
      EXPECT_EQ(results[t][k], expected[job]) << jobs[job].label << " on thread " << t;
    }
  }
}

// The round trip keeps its table and its line count from one call to the
// next, as one run of the command does; two tests do not share them.
TEST(LibraryTest, ARoundTripKeepsItsTableAcrossCallsAndNoOtherDoes) {
  RoundTrip first;
  RoundTrip second;
  std::string printed;
  EXPECT_TRUE(first.Lines("ESC\n", &printed).ok());
  const Diagnostic error = first.Lines("FOO\n", &printed);
  EXPECT_EQ(error.message, "Unknown command (FOO) in line 2");
  EXPECT_EQ(error.line, 2);
  EXPECT_EQ(second.Lines("FOO\n", &printed).message, "Unknown command (FOO) in line 1");
}

// A parameter file is a value: a copy or a moved file holds what the
// original held, and a change of the one is none of the other.
TEST(LibraryTest, AParamFileIsAValue) {
  ParamFile original;
  ASSERT_TRUE(Compile(Example("dot24.txt"), original).ok());
  std::string current;
  ASSERT_TRUE(WriteParamFile(original, &current).ok());
  const auto bytesOf = [](const ParamFile& file) {
    std::string bytes;
    EXPECT_TRUE(WriteParamFile(file, &bytes).ok());
    return bytes;
  };
  ParamFile copy(original);
  ASSERT_TRUE(Convert(copy, 1).ok());
  EXPECT_EQ(copy.Version(), 1);
  EXPECT_EQ(original.Version(), 3);
  EXPECT_EQ(bytesOf(original), current);
  const std::string old = bytesOf(copy);
  EXPECT_NE(old, current);
  ParamFile assigned;
  assigned = copy;
  EXPECT_EQ(bytesOf(assigned), old);
  const ParamFile& same = assigned;
  assigned = same;
  EXPECT_EQ(bytesOf(assigned), old);
  ParamFile moved(std::move(assigned));
  EXPECT_EQ(bytesOf(moved), old);
  ParamFile movedInto;
  movedInto = std::move(moved);
  EXPECT_EQ(bytesOf(movedInto), old);
  EXPECT_EQ(bytesOf(copy), old);
  // A version that no layout has is refused, and the file stays.
  const Diagnostic refused = Convert(movedInto, 2);
  EXPECT_EQ(refused.status, Status::USAGE);
  EXPECT_EQ(refused.code, ErrorCode::UNKNOWN_VERSION);
  EXPECT_EQ(refused.message, "Unknown DOT file version 2");
  EXPECT_EQ(bytesOf(movedInto), old);
  EXPECT_TRUE(Convert(movedInto, 1).ok());  // already in that layout
  EXPECT_EQ(bytesOf(movedInto), old);
  ASSERT_TRUE(Convert(movedInto, 3).ok());
  EXPECT_EQ(movedInto.Version(), 3);
}

// The declaration lines as the compiler splits them: comments and blank
// lines hold none, a code sequence goes on after a lone backslash (and only
// a code sequence), and the text is read as Compile reads it (CR LF as
// LF, a Ctrl-Z ends it).
TEST(LibraryTest, DeclarationSitesAreTheLinesTheCompilerReads) {
  const std::string text =
      "* comment\r\n"
      "\t type = bitmap\r\n"
      "INIT1=ESC \\\n"
      "* read as items, not a comment \\\n"
      "  '@\n"
      "COMMENT=a \\\n"
      "PINS 0 7\n"
      "POS_X=ESC a\\\n"
      "INIT2=ESC 1\n"  // one character after a blank: no backslash
      "FORM_FEED=ESC 'A 'B 'C \\\n"
      "'E \\\n"  // shorter than the first line up to its value
      "'F\n"
      "EXIT=\\\n"
      "\x1a"
      "COLUMNS=80\n";
  std::string sites;
  for (const DeclarationSite& site : DeclarationSites(text)) {
    sites += site.name + "@" + std::to_string(site.line) + ":" + std::to_string(site.nameBegin) +
             "-" + std::to_string(site.nameEnd) + "," + std::to_string(site.valueBegin) + ".." +
             std::to_string(site.lastLine) + " ";
  }
  EXPECT_EQ(sites,
            "TYPE @2:2-7,9..2 INIT1@3:0-5,6..5 COMMENT@6:0-7,8..6 @7:0-8,8..7 POS_X@8:0-5,6..8 "
            "INIT2@9:0-5,6..9 FORM_FEED@10:0-9,10..12 EXIT@13:0-4,5..13 ");
}

}  // namespace
}  // namespace pincomp
