#ifndef PINCOMP_TESTS_E2E_E2E_HARNESS_H_
#define PINCOMP_TESTS_E2E_E2E_HARNESS_H_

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
  long fileSizeLimit = 0;      // the most bytes a file may grow to in the run; 0 for no limit
};

struct RunResult {
  int status;
  std::string standardOutput;
  std::string standardError;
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
/// from the directory's file `inputFile` when one is named. With a
/// `fileSizeLimit`, a write that would make a file longer fails (as on a
/// full disk) instead of ending the run with a signal.
RunResult RunPincomp(const TempDir& dir, const std::vector<std::string>& args,
                     const std::string& input = {}, const std::string& inputFile = {},
                     long fileSizeLimit = 0);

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

}  // namespace pincomp::e2e

#endif  // PINCOMP_TESTS_E2E_E2E_HARNESS_H_
