#include "e2e/e2e_harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "pincomp-e2e-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) std::abort();
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  fs::path file = fs::path(path_) / name;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

void TempDir::Link(const std::string& name, const std::string& target) const {
  fs::create_symlink(target, fs::path(path_) / name);
}

std::optional<std::string> TempDir::Read(const std::string& name) const {
  fs::path file = fs::path(path_) / name;
  if (!fs::exists(file)) return std::nullopt;
  return ReadFileBytes(file.string());
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

RunResult RunPincomp(const TempDir& dir, const std::vector<std::string>& args,
                     const std::string& input, const std::string& inputFile, long fileSizeLimit) {
  std::string in_path = dir.path() + "/../" + fs::path(dir.path()).filename().string() + ".stdin";
  std::string out_path = in_path + ".out";
  std::string err_path = in_path + ".err";
  std::ofstream(in_path, std::ios::binary) << input;

  std::vector<std::string> words = {PINCOMP_BINARY};
  for (const std::string& arg : args) words.push_back(WithDir(dir, arg));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t child = fork();
  if (child == 0) {
    std::string source = inputFile.empty() ? in_path : dir.path() + "/" + inputFile;
    int in = open(source.c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (fileSizeLimit > 0) {
      const struct rlimit limit = {static_cast<rlim_t>(fileSizeLimit),
                                   static_cast<rlim_t>(fileSizeLimit)};
      signal(SIGXFSZ, SIG_IGN);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  RunResult result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.standardOutput = ReadFileBytes(out_path);
  result.standardError = ReadFileBytes(err_path);
  for (const std::string& path : {in_path, out_path, err_path}) std::remove(path.c_str());
  return result;
}

#ifdef PINCOMP_LSP_BINARY
namespace {

// A run of command c on the one description desc.txt that ends as the
// compile itself ends: with success, or with status 3 and its messages.
bool IsPlainCompile(const Case& c) {
  return c.args == std::vector<std::string>{"-q", "-c", "desc.txt"} && c.files.size() == 1 &&
         c.files[0].name == "desc.txt" && c.links.empty() && c.fileSizeLimit == 0 &&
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

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    for (const FileBytes& file : c.files) dir.Write(file.name, file.bytes);
    for (const FileBytes& link : c.links) dir.Link(link.name, link.bytes);
    RunResult result = RunPincomp(dir, c.args, c.standardInput, c.inputFile, c.fileSizeLimit);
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
  for (size_t at; (at = text.find("@DIR@")) != std::string::npos;) {
    text.replace(at, 5, dir.path());
  }
  return text;
}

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

std::string FatalOutput(const std::string& message) {
  return kLogo + "*** " + message + "\n";
}

}  // namespace pincomp::e2e
