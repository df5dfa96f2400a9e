// An output file is replaced whole: whatever happens to a run (a kill at
// any moment, another run writing the same name, a link or a read-only
// place on the way), the output name holds the previous file or the new
// one, byte for byte, never a mix or a cut.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

namespace fs = std::filesystem;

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
      {"a hard link of the output keeps the previous content",
       {"-q", "-c", "in.txt", "out.dot"},
       {{"in.txt", dot24}, {"out.dot", kOlder}},
       {},
       {},
       {{"other.dot", kOlder}, {"out.dot", compiled}},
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
    if (row.label.find("hard link") != std::string::npos) {
      fs::create_hard_link(dir.path() + "/out.dot", dir.path() + "/other.dot");
    }
    const mode_t mask = umask(022);
    const RunResult result = RunPincomp(dir, row.args);
    umask(mask);
    EXPECT_EQ(result.status, 0) << result.standardError;
    for (const FileAfter& file : row.after) EXPECT_EQ(dir.Read(file.name), file.bytes) << file.name;
    for (const std::string& name : row.stillLinks) {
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
  const size_t files = ListDir(dir).size() + 1;
  for (int round = 0; round < rounds; ++round) {
    std::vector<pid_t> started;
    for (const std::vector<std::string>& args : runs) started.push_back(StartPincomp(dir, args));
    // A run whose output name another run replaced meanwhile is refused
    // (status 1) and leaves that run's file; at least one run gets through.
    int through = 0;
    for (pid_t run : started) {
      int status = 0;
      waitpid(run, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1));
      through += WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    EXPECT_GT(through, 0);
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

// The system's switch of its own protection of links, set for a scope and
// put back as it was; `set` false where the tests may not set it.
class ProtectedSymlinks {
 public:
  explicit ProtectedSymlinks(bool on) {
    previous_ = ReadFileBytes(kPath);
    std::ofstream out(kPath);
    out << (on ? "1" : "0");
    out.close();
    set_ = out.good() && !previous_.empty() && ReadFileBytes(kPath).starts_with(on ? "1" : "0");
  }
  ~ProtectedSymlinks() {
    if (!previous_.empty()) std::ofstream(kPath) << previous_;
  }
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;
  bool set() const { return set_; }

 private:
  static constexpr const char* kPath = "/proc/sys/fs/protected_symlinks";
  std::string previous_;
  bool set_ = false;
};

constexpr uid_t kNobody = 65534;
constexpr uid_t kStranger = 1234;  // a user that owns nothing else here

// A link planted in a directory that others share: the run follows it only
// where the kernel's protection of links would, whatever the system's own
// setting (tried off and on where the tests may set it).
TEST(OutputReplacementTest, LinksInSharedDirectoriesAreFollowedOnlyAsTheSystemProtectsThem) {
  if (const auto why = OtherUserCannotRun()) {
    GTEST_SKIP() << *why << ": links planted by another user are not tested";
  }
  const std::string dot24 = Example("dot24.txt");
  const std::string compiled = Compiled(dot24);
  const std::string victim = "secret\n";
  struct Row {
    std::string label;
    std::vector<std::string> args;  // the output is in shared/
    mode_t sharedMode;
    uid_t sharedOwner;
    std::string link;    // the link in shared/ and where it points
    std::string target;  // from the run's directory
    uid_t linkOwner;
    bool asNobody;  // the run is made by the user nobody, not root
    bool followed;
    std::string written;  // what the target holds when the link is followed
  };
  const std::vector<Row> rows = {
      {"another user's link in a sticky directory that all may write is refused",
       {"-q", "-c", "in.txt", "shared/printer.dot"},
       01777,
       0,
       "printer.dot",
       "victim/passwd",
       kStranger,
       false,
       false,
       ""},
      {"so is a link of another user that points to nothing yet",
       {"-q", "-c", "in.txt", "shared/printer.dot"},
       01777,
       0,
       "printer.dot",
       "victim/made.dot",
       kStranger,
       false,
       false,
       ""},
      {"and such a link on the way to the output",
       {"-q", "-c", "in.txt", "shared/sub/passwd.dot"},
       01777,
       0,
       "sub",
       "victim",
       kStranger,
       false,
       false,
       ""},
      {"for a dump",
       {"-q", "-a", "in.txt", "shared/printer.dot"},
       01777,
       0,
       "printer.dot",
       "victim/passwd",
       kStranger,
       false,
       false,
       ""},
      {"for a decompile",
       {"-q", "-d", "in.dot", "shared/printer.dot"},
       01777,
       0,
       "printer.dot",
       "victim/passwd",
       kStranger,
       false,
       false,
       ""},
      {"for a run of another user too",
       {"-q", "-c", "in.txt", "shared/printer.dot"},
       01777,
       0,
       "printer.dot",
       "victim/passwd",
       kStranger,
       true,
       false,
       ""},
      {"the runner's own link is followed",
       {"-q", "-c", "in.txt", "shared/printer.dot"},
       01777,
       0,
       "printer.dot",
       "victim/passwd",
       0,
       false,
       true,
       compiled},
      {"a link of the directory's owner is followed",
       {"-q", "-c", "in.txt", "shared/printer.dot"},
       01777,
       kStranger,
       "printer.dot",
       "victim/passwd",
       kStranger,
       false,
       true,
       compiled},
      {"another user's link in a sticky directory that others may not write is followed",
       {"-q", "-c", "in.txt", "shared/printer.dot"},
       01755,
       0,
       "printer.dot",
       "victim/passwd",
       kStranger,
       false,
       true,
       compiled},
      {"another user's link in a directory that is not sticky is followed",
       {"-q", "-c", "in.txt", "shared/printer.dot"},
       0777,
       0,
       "printer.dot",
       "victim/passwd",
       kStranger,
       false,
       true,
       compiled},
  };
  for (const bool protection : {false, true}) {
    const ProtectedSymlinks setting(protection);
    if (!setting.set()) {
      std::cout << "[ SKIPPED  ] the system's protection of links cannot be set "
                << (protection ? "on" : "off") << " here: the rows run as the system has it\n";
    }
    for (const Row& row : rows) {
      SCOPED_TRACE(row.label + (protection ? " (protection on)" : " (protection off)"));
      TempDir dir;
      chmod(dir.path().c_str(), 0755);
      dir.Write("in.txt", dot24);
      dir.Write("in.dot", compiled);
      dir.Write("victim/passwd", victim);
      dir.Write("shared/.keep", "");
      const std::string shared = dir.path() + "/shared";
      const std::string link = shared + "/" + row.link;
      fs::create_symlink(dir.path() + "/" + row.target, link);
      ASSERT_EQ(lchown(link.c_str(), row.linkOwner, row.linkOwner), 0);
      ASSERT_EQ(chown(shared.c_str(), row.sharedOwner, row.sharedOwner), 0);
      chmod(shared.c_str(), row.sharedMode);
      for (const char* name : {"in.txt", "in.dot"}) chmod((dir.path() + "/" + name).c_str(), 0644);
      if (row.asNobody) {
        // The victim is a file that nobody may write, in a directory that it
        // may write, so that nothing but the rule stops the run.
        chmod((dir.path() + "/victim").c_str(), 0777);
        chmod((dir.path() + "/victim/passwd").c_str(), 0666);
      }
      const RunResult result = RunPincomp(dir, row.args, {}, {}, {.otherUser = row.asNobody});
      const std::string output = row.args.back();
      if (row.followed) {
        EXPECT_EQ(result.status, 0) << result.standardError;
        EXPECT_EQ(dir.Read(row.target), row.written);
      } else {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.standardError, "*** Cannot open output file `" + output + "'\n");
        EXPECT_EQ(dir.Read("victim/passwd"), victim);
        EXPECT_EQ(ListDir(dir, "victim"), std::vector<std::string>{"passwd"});
        EXPECT_EQ(ListDir(dir, "shared"), (std::vector<std::string>{".keep", row.link}));
      }
      EXPECT_TRUE(fs::is_symlink(link));
    }
  }
}

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

// The raw extended attribute `name` of `path`, or nullopt without one.
std::optional<std::string> Attribute(const std::string& path, const char* name) {
  char value[4096];
  const ssize_t size = lgetxattr(path.c_str(), name, value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<size_t>(size));
}

// What a replaced file keeps of the one before it: owner and group where
// the runner may give them, the permission bits, the access control list
// (the group bits being its mask), the extended attributes, and set-ID bits
// only with both the old owner and the old group.
TEST(OutputReplacementTest, AReplacedFileKeepsOwnerGroupBitsAccessListAndAttributes) {
  if (const auto why = OtherUserCannotRun({.otherUser = true, .groups = {100}})) {
    GTEST_SKIP() << *why << ": owners, groups and access lists of replaced files are not tested";
  }
  const std::string dot24 = Example("dot24.txt");
  const std::string compiled = Compiled(dot24);
  const bool acl = std::system("command -v setfacl >/dev/null 2>&1") == 0;
  struct Row {
    std::string label;
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::string accessList;  // for setfacl -m, or empty
    bool attribute;          // user.note set
    Process process;
    uid_t ownerAfter;
    gid_t groupAfter;
    mode_t modeAfter;  // 0: as the file had it after its access list was set
  };
  const Process nobody = {.otherUser = true};
  const Process nobodyIn100 = {.otherUser = true, .groups = {100}};
  const std::vector<Row> rows = {
      {"as root, owner, group and bits stay", 1234, 2345, 0640, "", false, {}, 1234, 2345, 0640},
      {"as another user, the group stays where the runner is in it", 1000, 100, 0666, "", false,
       nobodyIn100, kNobody, 100, 0666},
      {"the access list stays, and with it what each user may do",
       1234,
       2345,
       0640,
       "u:65534:---,g::r--,u:1000:rw-",
       false,
       {},
       1234,
       2345,
       0},
      {"an extended attribute stays", 1234, 2345, 0644, "", true, {}, 1234, 2345, 0644},
      {"as root, set-ID bits stay", 1234, 2345, 06755, "", false, {}, 1234, 2345, 06755},
      {"as the owner in the file's group, set-ID bits stay", kNobody, kNobody, 06755, "", false,
       nobody, kNobody, kNobody, 06755},
      {"set-ID bits go where the group cannot stay", kNobody, 0, 06755, "", false, nobody, kNobody,
       kNobody, 0755},
      {"and where the owner cannot", 1000, 100, 06777, "", false, nobodyIn100, kNobody, 100, 0777},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    if (!row.accessList.empty() && !acl) {
      std::cout << "[ SKIPPED  ] setfacl is not installed: " << row.label << "\n";
      continue;
    }
    TempDir dir;
    chmod(dir.path().c_str(), 0777);
    dir.Write("in.txt", dot24);
    chmod((dir.path() + "/in.txt").c_str(), 0644);
    dir.Write("out.dot", kOlder);
    const std::string out = dir.path() + "/out.dot";
    ASSERT_EQ(chown(out.c_str(), row.owner, row.group), 0);
    ASSERT_EQ(chmod(out.c_str(), row.mode), 0);
    if (!row.accessList.empty() &&
        std::system(("setfacl -m " + row.accessList + " " + out).c_str()) != 0) {
      std::cout << "[ SKIPPED  ] this file system keeps no access list: " << row.label << "\n";
      continue;
    }
    if (row.attribute && lsetxattr(out.c_str(), "user.note", "kept", 4, 0) != 0) {
      std::cout << "[ SKIPPED  ] this file system keeps no user attribute: " << row.label << "\n";
      continue;
    }
    const mode_t modeBefore = StatOf(out).st_mode & 07777;
    const std::optional<std::string> listBefore = Attribute(out, "system.posix_acl_access");
    const RunResult result =
        RunPincomp(dir, {"-q", "-c", "in.txt", "out.dot"}, {}, {}, row.process);
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(dir.Read("out.dot"), compiled);
    const struct stat after = StatOf(out);
    EXPECT_EQ(after.st_uid, row.ownerAfter);
    EXPECT_EQ(after.st_gid, row.groupAfter);
    EXPECT_EQ(after.st_mode & 07777, row.modeAfter != 0 ? row.modeAfter : modeBefore);
    EXPECT_EQ(Attribute(out, "system.posix_acl_access"), listBefore);
    if (row.attribute) {
      EXPECT_EQ(Attribute(out, "user.note"), "kept");
    }
    EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"in.txt", "out.dot"}));
  }
}

// A large dump and a large compile, each over a previous file.
struct SignalledRun {
  std::string label;
  std::vector<std::string> args;
  std::vector<FileBytes> files;
  std::string output;
  std::string whole;  // what the output holds after a whole run
};

std::vector<SignalledRun> SignalledRuns() {
  const std::string dot24 = Example("dot24.txt");
  std::string big;
  for (int i = 0; i < 200000; ++i) big += std::string(60, '%') + "\n";
  big += dot24;
  std::string bytes(3 << 20, '\0');
  std::mt19937 random(11);
  for (char& byte : bytes) byte = static_cast<char>(random());
  TempDir dir;
  dir.Write("in.bin", bytes);
  const std::string dump = RunPincomp(dir, {"-q", "-a", "in.bin", "-"}).standardOutput;
  return {
      {"a large dump", {"-q", "-a", "in.bin", "out.txt"}, {{"in.bin", bytes}}, "out.txt", dump},
      {"a large compile",
       {"-q", "-c", "big.txt", "out.dot"},
       {{"big.txt", big}},
       "out.dot",
       Compiled(dot24)},
  };
}

// Checks what a run that `signal` was sent to left in `dir`: the previous
// file or the new one whole, and no other file.
void ExpectNothingLeft(const TempDir& dir, const SignalledRun& run, const std::string& held) {
  const std::optional<std::string> output = dir.Read(run.output);
  EXPECT_TRUE(output == kOlder || output == run.whole)
      << run.output << " holds " << (output ? std::to_string(output->size()) : "no") << " bytes";
  std::vector<std::string> names = {run.output};
  for (const FileBytes& file : run.files) names.push_back(file.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(ListDir(dir), names) << held;
}

// SIGINT, SIGTERM and SIGHUP at moments spread over a whole run: each ends
// the run by that signal and leaves no new file.
TEST(OutputReplacementTest, SignalsLeaveNoNewFileBehind) {
  using Clock = std::chrono::steady_clock;
  constexpr int kPoints = 8;
  for (const SignalledRun& run : SignalledRuns()) {
    TempDir dir;
    for (const FileBytes& file : run.files) dir.Write(file.name, file.bytes);
    const auto start = Clock::now();
    ASSERT_EQ(RunPincomp(dir, run.args).status, 0);
    const long whole =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    std::mt19937 random(23);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      for (int point = 0; point < kPoints; ++point) {
        SCOPED_TRACE(run.label + ", " + strsignal(signal) + " at point " + std::to_string(point));
        dir.Write(run.output, kOlder);
        const long part = whole / kPoints + 1;
        const long wait = part * point + static_cast<long>(random() % part);
        const pid_t child = StartPincomp(dir, run.args);
        std::this_thread::sleep_for(std::chrono::microseconds(wait));
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == signal) ||
                    (WIFEXITED(status) && WEXITSTATUS(status) == 0));
        ExpectNothingLeft(dir, run, "after " + std::to_string(wait) + " us");
      }
    }
  }
}

// The same at fixed steps of the run (its first write, a later one, the
// setting of the new file's bits before it takes its place), where the
// file system makes files without a name and where it does not.
TEST(OutputReplacementTest, SignalsAtEachStepOfTheOutputLeaveNoNewFileBehind) {
  if (!CanTrace()) {
    GTEST_SKIP() << "this system lets no test trace a run (x86-64 and ptrace are needed): "
                    "signals at fixed steps are not tested";
  }
  struct Step {
    const char* label;
    SignalPoint point;
  };
  for (const SignalledRun& run : SignalledRuns()) {
    for (const bool unnamed : {true, false}) {
      for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const std::vector<Step> steps = {
            {"the first write", {signal, SYS_write, 1}},
            {"the tenth write", {signal, SYS_write, 10}},
            {"the setting of the bits", {signal, SYS_fchmod, 1}},
        };
        for (const Step& step : steps) {
          if (run.args[1] == "-c" && step.point.count > 1) continue;  // one write
          SCOPED_TRACE(run.label + ", " + strsignal(signal) + " at " + step.label +
                       (unnamed ? "" : ", no files without a name"));
          TempDir dir;
          for (const FileBytes& file : run.files) dir.Write(file.name, file.bytes);
          dir.Write(run.output, kOlder);
          const RunResult result = RunPincomp(dir, run.args, {}, {},
                                              {.signalAt = step.point, .noUnnamedFiles = !unnamed});
          EXPECT_EQ(result.signal, signal) << result.standardError;
          EXPECT_EQ(dir.Read(run.output), kOlder);
          ExpectNothingLeft(dir, run, "");
        }
      }
    }
  }
}

// An output name that denotes an open descriptor of the run is written to
// that descriptor, as "-" is, so that standard output sent to a file with
// >> keeps what the file held, and a shell's group of commands keeps its
// order.
TEST(OutputReplacementTest, OpenDescriptorsByNameAreWrittenDirectly) {
  const std::string dot24 = Example("dot24.txt");
  const std::string compiled = Compiled(dot24);
  TempDir plain;
  plain.Write("in.dot", compiled);
  // Its comment line names the output as the last part of its name.
  EXPECT_EQ(RunPincomp(plain, {"-q", "-d", "in.dot", "1"}).status, 0);
  const std::string text = plain.Read("1").value_or("");
  const std::string earlier = "EARLIER\n";
  const Process appended = {.standardOutputTo = "log.txt", .appendOutput = true};
  RunCases({
      {.label = "a to /dev/stdout after >>",
       .args = {"-q", "-a", "in.bin", "/dev/stdout"},
       .files = {{"in.bin", "x"}, {"log.txt", earlier}},
       .filesAfter = {{"log.txt", earlier + "0x78\r\n"}},
       .process = appended},
      {.label = "b to /dev/fd/1",
       .args = {"-q", "-b", "in.txt", "/dev/fd/1"},
       .files = {{"in.txt", "0x41 0x42\n"}, {"log.txt", earlier}},
       .filesAfter = {{"log.txt", earlier + "AB"}},
       .process = appended},
      {.label = "d to /proc/self/fd/1",
       .args = {"-q", "-d", "in.dot", "/proc/self/fd/1"},
       .files = {{"in.dot", compiled}, {"log.txt", earlier}},
       .filesAfter = {{"log.txt", earlier + text}},
       .process = appended},
      {.label = "a through a link to /dev/stdout, which stays",
       .args = {"-q", "-a", "in.bin", "out.txt"},
       .files = {{"in.bin", "x"}, {"log.txt", earlier}},
       .links = {{"out.txt", "/dev/stdout"}},
       .filesAfter = {{"log.txt", earlier + "0x78\r\n"}},
       .process = appended},
      {.label = "standard input, open for reading only, is refused",
       .args = {"-q", "-a", "in.bin", "/dev/stdin"},
       .files = {{"in.bin", "x"}, {"log.txt", earlier}},
       .status = 1,
       .standardError = "*** Cannot open output file `/dev/stdin'\n",
       .filesAfter = {{"log.txt", earlier}},
       .inputFile = "log.txt"},
      {.label = "a descriptor that is not open is refused",
       .args = {"-q", "-a", "in.bin", "/dev/fd/9"},
       .files = {{"in.bin", "x"}},
       .status = 1,
       .standardError = "*** Cannot open output file `/dev/fd/9'\n"},
  });
}

// c and d replace their output, so an output that is their own input under
// another name would leave nothing of the input: it is refused with the
// usage text, as for a and b, and the input stays.
TEST(OutputReplacementTest, CAndDRefuseTheirOwnInputUnderAnotherName) {
  const std::string dot24 = Example("dot24.txt");
  const std::string compiled = Compiled(dot24);
  struct Row {
    std::string label;
    std::vector<std::string> args;
    std::string input;          // p.txt or q.dot, which the run must leave as it was
    std::string linked;         // a hard link to the input made before the run
    std::string symbolic;       // a symbolic link to the input made before the run
    std::string standardInput;  // a file of the directory as standard input
  };
  const std::vector<Row> rows = {
      {"c with ./", {"-q", "-c", "p.txt", "./p.txt"}, "p.txt", "", "", ""},
      {"c through a directory and back",
       {"-q", "-c", "p.txt", "sub/../p.txt"},
       "p.txt",
       "",
       "",
       ""},
      {"c to a hard link of its input",
       {"-q", "-c", "p.txt", "same.dot"},
       "p.txt",
       "same.dot",
       "",
       ""},
      {"c to a symbolic link to its input",
       {"-q", "-c", "p.txt", "same"},
       "p.txt",
       "",
       "same.dot",
       ""},
      {"c from standard input", {"-q", "-c", "-", "q.dot"}, "q.dot", "", "", "q.dot"},
      {"d with ./", {"-q", "-d", "q.dot", "./q.dot"}, "q.dot", "", "", ""},
      {"d with the default extension", {"-q", "-d", "q", "./q.dot"}, "q.dot", "", "", ""},
      {"d to a hard link of its input", {"-q", "-d", "q", "same.txt"}, "q.dot", "same.txt", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TempDir dir;
    dir.Write("p.txt", dot24);
    dir.Write("q.dot", compiled);
    dir.Write("sub/.keep", "");
    const std::string input = dir.path() + "/" + row.input;
    if (!row.linked.empty()) fs::create_hard_link(input, dir.path() + "/" + row.linked);
    if (!row.symbolic.empty()) dir.Link(row.symbolic, row.input);
    const RunResult result = RunPincomp(dir, row.args, {}, row.standardInput);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError, UsageOutput());
    EXPECT_EQ(dir.Read("p.txt"), dot24);
    EXPECT_EQ(dir.Read("q.dot"), compiled);
  }
}

// Where the file system makes no file without a name, the new file is made
// under a name of its own beside the output and takes the output's name
// whole, with the bits it is to have.
TEST(OutputReplacementTest, WithoutUnnamedFilesANamedNewFileTakesThePlace) {
  if (!CanTrace()) {
    GTEST_SKIP() << "this system lets no test trace a run (x86-64 and ptrace are needed): "
                    "file systems without unnamed files are not tested";
  }
  const std::string dot24 = Example("dot24.txt");
  const std::string compiled = Compiled(dot24);
  struct Row {
    std::string label;
    std::vector<std::string> args;
    bool previous;  // out.dot holds kOlder, with mode 0640, before the run
    mode_t modeAfter;
  };
  const std::vector<Row> rows = {
      {"over a file", {"-q", "-c", "in.txt", "out.dot"}, true, 0640},
      {"a new name, with the bits of a plain create",
       {"-q", "-c", "in.txt", "out.dot"},
       false,
       0644},
      {"in place", {"-q", "-r", "out", "./out"}, true, 0640},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TempDir dir;
    dir.Write("in.txt", dot24);
    if (row.previous) {
      dir.Write("out.dot", row.args[1] == "-r" ? compiled : kOlder);
      chmod((dir.path() + "/out.dot").c_str(), 0640);
    }
    const mode_t mask = umask(022);
    const RunResult result = RunPincomp(dir, row.args, {}, {}, {.noUnnamedFiles = true});
    umask(mask);
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(dir.Read("out.dot"), compiled);
    EXPECT_EQ(ModeOf(dir, "out.dot"), row.modeAfter);
    EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"in.txt", "out.dot"}));
  }
}

// Another user's file in a sticky directory may be written but not
// replaced: the run ends with the write error and the file stays whole.
TEST(OutputReplacementTest, AnotherUsersFileInAStickyDirectoryStaysWhole) {
  if (const auto why = OtherUserCannotRun()) {
    GTEST_SKIP() << *why << ": a file of another user in a shared directory is not tested";
  }
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  dir.Write("in.bin", "x");
  dir.Write("shared/out.txt", kOlder);
  chmod((dir.path() + "/in.bin").c_str(), 0644);
  chmod((dir.path() + "/shared/out.txt").c_str(), 0666);
  chmod((dir.path() + "/shared").c_str(), 01777);
  const RunResult result =
      RunPincomp(dir, {"-q", "-a", "in.bin", "shared/out.txt"}, {}, {}, {.otherUser = true});
  EXPECT_EQ(result.status, 204);
  EXPECT_EQ(result.standardError, "*** Cannot write to output file `shared/out.txt'\n");
  EXPECT_EQ(dir.Read("shared/out.txt"), kOlder);
  EXPECT_EQ(ListDir(dir, "shared"), std::vector<std::string>{"out.txt"});
}

// A kill in the instant in which a new file takes its name leaves it under
// its waiting name; the next run that replaces the same name removes it.
TEST(OutputReplacementTest, TheNextRunRemovesAWaitingNameThatAKillLeft) {
  const std::string dot24 = Example("dot24.txt");
  RunCases({
      {.label = "c over a file",
       .args = {"-q", "-c", "in.txt", "out.dot"},
       .files = {{"in.txt", dot24}, {"out.dot", kOlder}, {".out.dot.pincomp-new", kOlder}},
       .filesAfter = {{"out.dot", Compiled(dot24)}, {".out.dot.pincomp-new", std::nullopt}}},
  });
}

}  // namespace
}  // namespace pincomp::e2e
