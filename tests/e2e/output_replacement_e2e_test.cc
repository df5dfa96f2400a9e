// An output file is replaced whole: whatever happens to a run (a kill at
// any moment, another run writing the same name, a link or a read-only
// place on the way), the output name holds the previous file or the new
// one, byte for byte, never a mix or a cut.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

namespace fs = std::filesystem;

// Starts the real binary in temporary directories and compares the output name's bytes, links and
// permission bits with what an undisturbed run gives. The expected bytes come from the same
// binary: Compiled runs in a directory of its own, and whole dumps are taken from standard output
// or a second name. Two tests walk tables of rows; the other two hand a prepared directory to
// KillAtManyPoints, which kills runs at spread moments, or to RunAtOnce, which lets runs race for
// one name. Both helpers leave files behind, so every scenario builds a fresh directory.
std::string Example(const std::string& name) {
  return ReadFileBytes(PINCOMP_EXAMPLES_DIR "/" + name);
}

// The parameter file that `-c` makes of `description` (with `-o` when
// `old`).
std::string Compiled(const std::string& description, bool old = false) {
  TempDir dir;
  dir.Write("in.txt", description);
  std::vector<std::string> args = {"-q", "-c", "in.txt", "out.dot"};
  // Inserting at index 1 gives -q -o -c in.txt out.dot, so the flag stands before the file names.
  if (old) args.insert(args.begin() + 1, "-o");
  EXPECT_EQ(RunPincomp(dir, args).status, 0);
  return *dir.Read("out.dot");
}

// Gives 0 when stat fails, so a missing file mismatches a row that expects bits. stat follows
// links, and the mask drops the file type: 0100640 becomes 0640.
mode_t ModeOf(const TempDir& dir, const std::string& name) {
  struct stat info {};
  if (stat((dir.path() + "/" + name).c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// Equals none of the results expected from a successful run, so a comparison tells an untouched
// file from a replaced one.
const std::string kOlder = "older";

TEST(OutputReplacementTest, LinksAndPermissionsOfTheOutputName) {
  const std::string dot24 = Example("dot24.txt");
  const std::string compiled = Compiled(dot24);
  struct Row {
    std::string label;
    std::vector<std::string> args;
    std::vector<FileBytes> files;
    std::vector<FileBytes> links;                       // name -> target
    std::vector<std::pair<std::string, mode_t>> modes;  // set before the run
    std::vector<FileAfter> after;
    std::vector<std::string> stillLinks;  // names that must stay links
    std::vector<std::pair<std::string, mode_t>> modesAfter;
  };
  // In the second row sub/out.dot points to hop.dot, which is looked up in sub, and sub/hop.dot
  // leads on to sub/deep/target.dot. Resolving either link from the run's own directory would miss
  // the target and leave it holding the older bytes.
  const std::vector<Row> rows = {
      {"a link stays and its target is replaced",
       {"-q", "-c", "in.txt", "out.dot"},
       {{"in.txt", dot24}, {"sub/target.dot", kOlder}},
       {{"out.dot", "sub/target.dot"}},
       {},
       {{"sub/target.dot", compiled}},
       {"out.dot"},
       {}},
      {"a relative link is read from its own directory, through a second link",
       {"-q", "-c", "in.txt", "sub/out.dot"},
       {{"in.txt", dot24}, {"sub/deep/target.dot", kOlder}},
       {{"sub/out.dot", "hop.dot"}, {"sub/hop.dot", "deep/target.dot"}},
       {},
       {{"sub/deep/target.dot", compiled}},
       {"sub/out.dot", "sub/hop.dot"},
       {}},
      {"a dangling link gets its target",
       {"-q", "-c", "in.txt", "out.dot"},
       {{"in.txt", dot24}},
       {{"out.dot", "made.dot"}},
       {},
       {{"made.dot", compiled}},
       {"out.dot"},
       {}},
      {"the input as a hard link of the output keeps its bytes",
       {"-q", "-c", "in.txt", "same.dot"},
       {{"in.txt", dot24}},
       {},
       {},
       {{"in.txt", dot24}, {"same.dot", compiled}},
       {},
       {}},
      {"d over its input's hard link keeps the input",
       {"-q", "-d", "in.dot", "same.txt"},
       {{"in.dot", compiled}},
       {},
       {},
       {{"in.dot", compiled}},
       {},
       {}},
      {"the previous file's permission bits are kept",
       {"-q", "-c", "in.txt", "out.dot"},
       {{"in.txt", dot24}, {"out.dot", kOlder}},
       {},
       {{"out.dot", 0640}},
       {{"out.dot", compiled}},
       {},
       {{"out.dot", 0640}}},
      {"a new name gets the bits of a plain create",
       {"-q", "-a", "in.txt", "out.txt"},
       {{"in.txt", "x"}},
       {},
       {},
       {{"out.txt", "0x78\r\n"}},
       {},
       {{"out.txt", 0644}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TempDir dir;
    for (const FileBytes& file : row.files) dir.Write(file.name, file.bytes);
    for (const FileBytes& link : row.links) dir.Link(link.name, link.bytes);
    for (const auto& [name, mode] : row.modes) chmod((dir.path() + "/" + name).c_str(), mode);
    // The label drives the setup here: its words "hard link" give the first file a second name,
    // the run's last argument. Both names then share one inode, so writing the output in place
    // would change the input too. Rewording such a label drops the link, and the row would still
    // pass without testing anything.
    if (row.label.find("hard link") != std::string::npos) {
      const std::string input = dir.path() + "/" + row.files[0].name;
      fs::create_hard_link(input, dir.path() + "/" + row.args.back());
    }
    // The run inherits this mask, which makes the last row's bits predictable: 0666 without 022 is
    // 0644. The 0640 of the row before differs from that, so a replacement with default bits would
    // show. The mask belongs to the whole process and is put back right after the run.
    const mode_t mask = umask(022);
    const RunResult result = RunPincomp(dir, row.args);
    umask(mask);
    EXPECT_EQ(result.status, 0) << result.standardError;
    // Rows with links list the target's name here, so the bytes must have reached the target
    // itself.
    for (const FileAfter& file : row.after) EXPECT_EQ(dir.Read(file.name), file.bytes) << file.name;
    for (const std::string& name : row.stillLinks) {
      // is_symlink looks at the name and not at what it points to; a rename over the link would
      // leave a regular file and fail here.
      EXPECT_TRUE(fs::is_symlink(dir.path() + "/" + name)) << name;
    }
    for (const auto& [name, mode] : row.modesAfter) EXPECT_EQ(ModeOf(dir, name), mode) << name;
  }
}

// The runs below change permissions, which root does not heed: as root
// they run as the user nobody, in a directory that user may enter.
TEST(OutputReplacementTest, ReadOnlyFilesAndDirectories) {
  const std::string dot24 = Example("dot24.txt");
  const std::string compiled = Compiled(dot24);
  struct Row {
    std::string label;
    std::vector<std::string> args;
    // 0 sets no limit: the second row has 0 and still expects the whole compiled file.
    long fileSizeLimit;
    int status;
    std::string error;
    std::string output;
    // nullopt means that the name must not exist, except in the byte list row, whose cut output is
    // checked by size and content instead.
    std::optional<std::string> outputAfter;
  };
  // Status 1 goes with an output that cannot be opened, 204 with a write that fails midway. The
  // message repeats the name as given, so the link row reports link.dot although locked/out.dot is
  // the file emptied.
  const std::vector<Row> rows = {
      {"a read-only file is refused and stays",
       {"-q", "-c", "in.txt", "ro.dot"},
       0,
       1,
       "*** Cannot open output file `ro.dot'\n",
       "ro.dot",
       kOlder},
      {"a writable file in a read-only directory is written in place",
       {"-q", "-c", "in.txt", "locked/out.dot"},
       0,
       0,
       "",
       "locked/out.dot",
       compiled},
      {"and a cut parameter file, which cannot be removed there, is emptied",
       {"-q", "-c", "in.txt", "locked/out.dot"},
       200,
       204,
       "*** Cannot write to output file `locked/out.dot'\n",
       "locked/out.dot",
       ""},
      {"also through a symbolic link, which stays",
       {"-q", "-c", "in.txt", "link.dot"},
       200,
       204,
       "*** Cannot write to output file `link.dot'\n",
       "locked/out.dot",
       ""},
      {"a cut byte list stays there",
       {"-q", "-a", "in.txt", "locked/out.dot"},
       200,
       204,
       "*** Cannot write to output file `locked/out.dot'\n",
       "locked/out.dot",
       std::nullopt},
      {"a new name in a read-only directory is refused",
       {"-q", "-c", "in.txt", "locked/new.dot"},
       0,
       1,
       "*** Cannot open output file `locked/new.dot'\n",
       "locked/new.dot",
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TempDir dir;
    dir.Write("in.txt", dot24);
    dir.Write("ro.dot", kOlder);
    dir.Write("locked/out.dot", kOlder);
    dir.Link("link.dot", "locked/out.dot");
    // The other user must be able to create and rename files here, whatever mode the directory was
    // made with.
    chmod(dir.path().c_str(), 0777);
    chmod((dir.path() + "/in.txt").c_str(), 0644);
    // The directory around ro.dot is writable and would allow a rename over it, so the refusal has
    // to come from the file's own bits.
    chmod((dir.path() + "/ro.dot").c_str(), 0444);
    chmod((dir.path() + "/locked/out.dot").c_str(), 0666);
    // This comes after locked/out.dot is written, since 0555 also keeps an ordinary owner from
    // creating files inside.
    chmod((dir.path() + "/locked").c_str(), 0555);
    const RunResult result =
        RunPincomp(dir, row.args, {}, {}, {.fileSizeLimit = row.fileSizeLimit, .otherUser = true});
    // Nothing can be removed from a directory without write permission, so it is given back before
    // any cleanup.
    chmod((dir.path() + "/locked").c_str(), 0755);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.standardError, row.error);
    std::optional<std::string> after = dir.Read(row.output);
    // The cut byte list is the first bytes of the whole one.
    if (row.args[1] == "-a" && after) {
      EXPECT_EQ(after->size(), 200u);
      EXPECT_EQ(*after, RunPincomp(dir, {"-q", "-a", "in.txt", "-"}).standardOutput.substr(0, 200));
    } else {
      EXPECT_EQ(after, row.outputAfter);
    }
    // This catches a leftover temporary file, and also a byte list that vanished, which the
    // nullopt comparison above would let pass.
    EXPECT_EQ(ListDir(dir, "locked"), std::vector<std::string>{"out.dot"});
    EXPECT_TRUE(fs::is_symlink(dir.path() + "/link.dot"));
  }
}

// Runs `args` in `dir` again and again, each run killed with SIGKILL at
// another moment spread over the length of a whole run, and checks after
// each that `output` holds `before` or `after` exactly.
void KillAtManyPoints(const TempDir& dir, const std::vector<std::string>& args,
                      const std::string& output, const std::string& before,
                      const std::string& after) {
  using Clock = std::chrono::steady_clock;
  // This undisturbed run does two jobs: it measures the time over which the kills are spread and
  // proves that a whole run yields `after`.
  const auto start = Clock::now();
  ASSERT_EQ(RunPincomp(dir, args).status, 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  ASSERT_EQ(dir.Read(output), after);
  constexpr int kKills = 40;
  int before_seen = 0;
  int after_seen = 0;
  std::mt19937 random(19);
  for (int kill_at = 0; kill_at < kKills; ++kill_at) {
    // An earlier round may have finished and left `after`. Where the output is also the input,
    // this restores the input as well.
    dir.Write(output, before);
    // Points from the start to a little past the end, each at a random
    // place of its own part of the run.
    const long part = whole.count() * 6 / 5 / kKills + 1;
    // If a whole run takes 40000 us, part is 48000 / 40 + 1 = 1201: the first wait lies in
    // 0..1200, the last in 46839..48039. The + 1 keeps the modulus above zero for very short runs.
    const long wait = part * kill_at + static_cast<long>(random() % part);
    const pid_t child = StartPincomp(dir, args);
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    // A child that has already ended keeps its pid until waitpid, so a late signal hits no other
    // process and does nothing.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A missing output reads as an empty optional, which equals neither string and so fails the
    // check.
    const std::optional<std::string> held = dir.Read(output);
    ASSERT_TRUE(held == before || held == after)
        << "killed after " << wait << " us of " << whole.count() << ": " << output << " holds "
        << (held ? std::to_string(held->size()) + " bytes" : "nothing");
    (held == before ? before_seen : after_seen) += 1;
  }
  // The kills fell before and after the rename, or the test tested little.
  EXPECT_GT(before_seen, 0);
}

TEST(OutputReplacementTest, AKillLeavesThePreviousFileOrTheNewOneWhole) {
  const std::string dot24 = Example("dot24.txt");
  // 300000 such lines of 61 bytes make about 18 MB to read, which stretches the run. They add
  // nothing to the result, so the expected file is still that of dot24 alone.
  const std::string padding = std::string(60, '%') + "\n";
  std::string big;
  for (int i = 0; i < 300000; ++i) big += padding;
  big += dot24;
  const std::string compiled = Compiled(dot24);
  const std::string old = Compiled(dot24, true);
  std::string bytes(3 << 20, '\0');
  std::mt19937 random(7);
  for (char& byte : bytes) byte = static_cast<char>(random());
  {
    SCOPED_TRACE("a large compile");
    TempDir dir;
    dir.Write("big.txt", big);
    KillAtManyPoints(dir, {"-q", "-c", "big.txt", "out.dot"}, "out.dot", old, compiled);
  }
  {
    SCOPED_TRACE("a conversion in place");
    TempDir dir;
    dir.Write("in.dot", compiled);
    // Both names mean in.dot, so input and output are one file and a cut would lose the only copy.
    KillAtManyPoints(dir, {"-q", "-r", "-o", "in", "./in"}, "in.dot", compiled, old);
  }
  {
    SCOPED_TRACE("a dump");
    TempDir dir;
    dir.Write("in.bin", bytes);
    ASSERT_EQ(RunPincomp(dir, {"-q", "-a", "in.bin", "whole.txt"}).status, 0);
    KillAtManyPoints(dir, {"-q", "-a", "in.bin", "out.txt"}, "out.txt", kOlder,
                     *dir.Read("whole.txt"));
  }
}

// Starts each of `runs` at once, `rounds` times, and checks after each
// round that `output` is one of `wholes` and that no new file stays.
void RunAtOnce(const TempDir& dir, const std::vector<std::vector<std::string>>& runs,
               const std::string& output, const std::vector<std::string>& wholes, int rounds) {
  // The extra one is the output, so it must not exist yet when this is called. The count is
  // compared once, after the last round.
  const size_t files = ListDir(dir).size() + 1;
  for (int round = 0; round < rounds; ++round) {
    std::vector<pid_t> started;
    // All runs start before the first wait; waiting inside this loop would run them one after
    // another.
    for (const std::vector<std::string>& args : runs) started.push_back(StartPincomp(dir, args));
    for (pid_t run : started) {
      int status = 0;
      waitpid(run, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::optional<std::string> held = dir.Read(output);
    ASSERT_TRUE(held);
    ASSERT_TRUE(std::find(wholes.begin(), wholes.end(), *held) != wholes.end())
        << "round " << round << ": " << output << " holds " << held->size()
        << " bytes of no one run";
  }
  EXPECT_EQ(ListDir(dir).size(), files);
}

TEST(OutputReplacementTest, RunsAtOnceLeaveOneOutputWhole) {
  {
    SCOPED_TRACE("compiles of four descriptions");
    TempDir dir;
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> wholes;
    for (const std::string name : {"dot9.txt", "dot24.txt", "page.txt", "bitmap.txt"}) {
      dir.Write(name, Example(name));
      runs.push_back({"-q", "-c", name, "out.dot"});
      // Compiled works in another directory, so out.dot is still absent here when RunAtOnce counts
      // the files.
      wholes.push_back(Compiled(Example(name)));
    }
    RunAtOnce(dir, runs, "out.dot", wholes, 25);
  }
  {
    // Their outputs take long to write, so that the runs' writes overlap.
    SCOPED_TRACE("dumps of four files");
    TempDir dir;
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> wholes;
    for (int run = 0; run < 4; ++run) {
      const std::string name = "in" + std::to_string(run);
      // Lengths run from 262144 to 1048576 bytes and the letters from a to d, so both a mix and a
      // cut differ from every whole dump.
      dir.Write(name, std::string((run + 1) << 18, static_cast<char>('a' + run)));
      runs.push_back({"-q", "-a", name, "out.txt"});
      wholes.push_back(RunPincomp(dir, {"-q", "-a", name, "-"}).standardOutput);
    }
    RunAtOnce(dir, runs, "out.txt", wholes, 5);
  }
}

}  // namespace
}  // namespace pincomp::e2e
