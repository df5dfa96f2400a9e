// Parameter files read and written again in their own version by command r:
// what is kept, what is rewritten, and how a damaged or foreign file ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dot_image.h"
#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

using testing::FilePrefix;
using testing::NumberedCurrentFile;
using testing::NumberedOldFile;

// The length is given explicitly because the bytes contain zeros, at which a plain literal would
// be cut. It must match the 9 passed as the pool size below.
const std::string kPool("ENV\0\x7f\x02hi\0", 9);
// 8 characters and 248 zeros fill the block to 256 bytes.
const std::string kVfPath = "fonts/vf" + std::string(248, '\0');

// Each case names the whole expected output file, so a byte that changes without reason fails. The
// input is compared as well in the first case. For version 1, BlockCount decides whether the
// VF_PATH block is read: with 0 the block present in the file is ignored. A block whose first byte
// is zero counts as empty and is dropped, whatever its other 255 bytes hold.
TEST(DotFileTest, SameVersionRoundTripsKeepEveryByteButTheFixedWords) {
  RunCases({
      {.label = "version 3 kept byte for byte",
       .args = {"-q", "-r", "in", "out"},
       .files = {{"in.dot", NumberedCurrentFile(9, kPool)}},
       .filesAfter = {{"out.dot", NumberedCurrentFile(9, kPool)},
                      {"in.dot", NumberedCurrentFile(9, kPool)}}},
      {.label = "version 3 BlockCount and HeaderSize rewritten, bytes after the pool dropped",
       .args = {"-q", "-r", "in", "out"},
       .files = {{"in.dot", NumberedCurrentFile(9, kPool + "trailing", 4, 300)}},
       .filesAfter = {{"out.dot", NumberedCurrentFile(9, kPool)}}},
      {.label = "version 3 with an empty pool",
       .args = {"-q", "-r", "in", "out"},
       .files = {{"in.dot", NumberedCurrentFile(0, "")}},
       .filesAfter = {{"out.dot", NumberedCurrentFile(0, "")}}},
      {.label = "version 1 without VF_PATH",
       .args = {"-q", "-o", "-r", "in", "out"},
       .files = {{"in.dot", NumberedOldFile(1)}},
       .filesAfter = {{"out.dot", NumberedOldFile(1)}}},
      {.label = "version 1 with VF_PATH",
       .args = {"-q", "-o", "-r", "in", "out"},
       .files = {{"in.dot", NumberedOldFile(2, kVfPath + "trailing")}},
       .filesAfter = {{"out.dot", NumberedOldFile(2, kVfPath)}}},
      {.label = "version 1 BlockCount 0 comes back as 1",
       .args = {"-q", "-o", "-r", "in", "out"},
       .files = {{"in.dot", NumberedOldFile(0, kVfPath)}},
       .filesAfter = {{"out.dot", NumberedOldFile(1)}}},
      {.label = "version 1 with an empty VF_PATH block loses it",
       .args = {"-q", "-o", "-r", "in", "out"},
       .files = {{"in.dot", NumberedOldFile(2, std::string(1, '\0') + std::string(255, 'x'))}},
       .filesAfter = {{"out.dot", NumberedOldFile(1)}}},
  });
}

TEST(DotFileTest, UnreadableFilesEndTheRunBeforeAnyOutput) {
  // Too few bytes is a read error with status 204; bytes that are present but wrong give status
  // 205.
  const std::string cannotRead = "*** Cannot read input file `in.dot'\n";
  const std::string badHeader = "*** Invalid DOT file header\n";
  const std::string badVersion = "*** Unsupported DOT file version\n";
  // The inputs separate the checks from each other. The 7-byte file has a good start but lacks one
  // byte of the prefix, and the pool case announces 10 bytes where 9 follow. Versions 0 and 4
  // consist of the prefix alone and still report the version, so that check comes before the rest
  // of the header is read.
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
       .file = NumberedCurrentFile(0, "").substr(0, 219),
       .status = 204,
       .message = cannotRead},
      {.label = "version 3 pool cut short",
       .file = NumberedCurrentFile(10, kPool),
       .status = 204,
       .message = cannotRead},
      {.label = "version 1 header cut short",
       .file = NumberedOldFile(1).substr(0, 1000),
       .status = 204,
       .message = cannotRead},
      {.label = "version 1 VF_PATH block missing",
       .file = NumberedOldFile(2),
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
      {.label = "version 0", .file = FilePrefix(0, 1), .status = 205, .message = badVersion},
      {.label = "version 2",
       .file = FilePrefix(2, 1) + std::string(3000, 0),
       .status = 205,
       .message = badVersion},
      {.label = "version 4", .file = FilePrefix(4, 1), .status = 205, .message = badVersion},
  };
  std::vector<Case> cases;
  for (const auto& f : failures) {
    // The nullopt entry stands for a file that must not exist: the input is checked before out.dot
    // is created. The input itself must be unchanged.
    cases.push_back({.label = f.label,
                     .args = {"-q", "-r", "in", "out"},
                     .files = {{"in.dot", f.file}},
                     .status = f.status,
                     .standardError = f.message,
                     .filesAfter = {{"out.dot", std::nullopt}, {"in.dot", f.file}}});
  }
  // This case runs without -q, so the logo is part of the expected output, and it gives both names
  // with their extension, which must not be added a second time.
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
