// Parameter files read and written again in their own version by command r:
// what is kept, what is rewritten, and how a damaged or foreign file ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

std::string Word(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// A version-3 file: 220 header bytes with the given fixed words, every other
// byte (reserved ones included) numbered so that each is told apart, then
// `pool`, whatever PoolSize says.
std::string CurrentFile(unsigned poolSize, const std::string& pool, unsigned blockCount = 1,
                        unsigned headerSize = 220) {
  std::string file(220, '\0');
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7 + 1);
  file.replace(
      0, 12,
      std::string("DOT\0", 4) + Word(3) + Word(blockCount) + Word(headerSize) + Word(poolSize));
  return file + pool;
}

// A version-1 file: 1916 header bytes with `blockCount`, every other byte
// numbered, then `rest`.
std::string OldFile(unsigned blockCount, const std::string& rest = "") {
  std::string file(1916, '\0');
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 13 + 5);
  file.replace(0, 8, std::string("DOT\0", 4) + Word(1) + Word(blockCount));
  return file + rest;
}

const std::string kPool("ENV\0\x7f\x02hi\0", 9);
const std::string kVfPath = "fonts/vf" + std::string(248, '\0');

TEST(DotFileTest, SameVersionRoundTripsKeepEveryByteButTheFixedWords) {
  RunCases({
      {.label = "version 3 kept byte for byte",
       .args = {"-q", "-r", "in", "out"},
       .files = {{"in.dot", CurrentFile(9, kPool)}},
       .filesAfter = {{"out.dot", CurrentFile(9, kPool)}, {"in.dot", CurrentFile(9, kPool)}}},
      {.label = "version 3 BlockCount and HeaderSize rewritten, bytes after the pool dropped",
       .args = {"-q", "-r", "in", "out"},
       .files = {{"in.dot", CurrentFile(9, kPool + "trailing", 4, 300)}},
       .filesAfter = {{"out.dot", CurrentFile(9, kPool)}}},
      {.label = "version 3 with an empty pool",
       .args = {"-q", "-r", "in", "out"},
       .files = {{"in.dot", CurrentFile(0, "")}},
       .filesAfter = {{"out.dot", CurrentFile(0, "")}}},
      {.label = "version 1 without VF_PATH",
       .args = {"-q", "-o", "-r", "in", "out"},
       .files = {{"in.dot", OldFile(1)}},
       .filesAfter = {{"out.dot", OldFile(1)}}},
      {.label = "version 1 with VF_PATH",
       .args = {"-q", "-o", "-r", "in", "out"},
       .files = {{"in.dot", OldFile(2, kVfPath + "trailing")}},
       .filesAfter = {{"out.dot", OldFile(2, kVfPath)}}},
      {.label = "version 1 BlockCount 0 comes back as 1",
       .args = {"-q", "-o", "-r", "in", "out"},
       .files = {{"in.dot", OldFile(0, kVfPath)}},
       .filesAfter = {{"out.dot", OldFile(1)}}},
      {.label = "version 1 with an empty VF_PATH block loses it",
       .args = {"-q", "-o", "-r", "in", "out"},
       .files = {{"in.dot", OldFile(2, std::string(1, '\0') + std::string(255, 'x'))}},
       .filesAfter = {{"out.dot", OldFile(1)}}},
  });
}

TEST(DotFileTest, UnreadableFilesEndTheRunBeforeAnyOutput) {
  const std::string cannotRead = "*** Cannot read input file `in.dot'\n";
  const std::string badHeader = "*** Invalid DOT file header\n";
  const std::string badVersion = "*** Unsupported DOT file version\n";
  struct {
    const char* label;
    std::string file;
    int status;
    std::string message;
  } failures[] = {
      {.label = "empty file", .file = "", .status = 204, .message = cannotRead},
      {.label = "fewer than 8 bytes",
       .file = std::string("DOT\0\3\0\1", 7),
       .status = 204,
       .message = cannotRead},
      {.label = "version 3 header cut short",
       .file = CurrentFile(0, "").substr(0, 219),
       .status = 204,
       .message = cannotRead},
      {.label = "version 3 pool cut short",
       .file = CurrentFile(10, kPool),
       .status = 204,
       .message = cannotRead},
      {.label = "version 1 header cut short",
       .file = OldFile(1).substr(0, 1000),
       .status = 204,
       .message = cannotRead},
      {.label = "version 1 VF_PATH block missing",
       .file = OldFile(2),
       .status = 204,
       .message = cannotRead},
      {.label = "nonzero fourth byte",
       .file = std::string("DOT\1\3\0\1\0", 8) + std::string(300, 0),
       .status = 205,
       .message = badHeader},
      {.label = "a text file",
       .file = "TYPE=DOT\nENV_NAME=x\n",
       .status = 205,
       .message = badHeader},
      {.label = "version 0",
       .file = std::string("DOT\0", 4) + Word(0) + Word(1),
       .status = 205,
       .message = badVersion},
      {.label = "version 2",
       .file = std::string("DOT\0", 4) + Word(2) + Word(1) + std::string(3000, 0),
       .status = 205,
       .message = badVersion},
      {.label = "version 4",
       .file = std::string("DOT\0", 4) + Word(4) + Word(1),
       .status = 205,
       .message = badVersion},
  };
  std::vector<Case> cases;
  for (const auto& f : failures) {
    cases.push_back({.label = f.label,
                     .args = {"-q", "-r", "in", "out"},
                     .files = {{"in.dot", f.file}},
                     .status = f.status,
                     .standardError = f.message,
                     .filesAfter = {{"out.dot", std::nullopt}, {"in.dot", f.file}}});
  }
  cases.push_back({.label = "the logo comes first",
                   .args = {"-r", "in.dot", "out.dot"},
                   .files = {{"in.dot", "DOT"}},
                   .status = 204,
                   .standardError = FatalOutput("Cannot read input file `in.dot'"),
                   .filesAfter = {{"out.dot", std::nullopt}}});
  RunCases(cases);
}

}  // namespace
}  // namespace pincomp::e2e
