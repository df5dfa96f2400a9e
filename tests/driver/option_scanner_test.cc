#include "driver/option_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pincomp {
namespace {

constexpr const char* LETTERS = "abcdroqT";

// Scans `args` (the program's name is added in front) to the end and shows
// each result: the letter, "?" or "|" for the end, then the index of the
// first file argument.
std::string Scan(std::vector<const char*> args) {
  args.insert(args.begin(), "pincomp");
  OptionScanner scanner(static_cast<int>(args.size()), args.data(), LETTERS, "-/");
  std::string seen;
  for (int result; (result = scanner.Next()) != OptionScanner::OPTIONS_END;) {
    seen += static_cast<char>(result);
  }
  return seen + "|" + std::to_string(scanner.Index());
}

TEST(OptionScannerTest, Scans) {
  struct {
    std::vector<const char*> args;
    std::string expected;
  } cases[] = {
      {{}, "|1"},
      {{"-c", "x"}, "c|2"},
      {{"-qc", "x"}, "qc|2"},
      {{"/c", "x"}, "c|2"},
      {{"-c", "-q", "x", "-d"}, "cq|3"},
      {{"-", "x"}, "|1"},  // "-" is the first file argument
      {{"/", "x"}, "|1"},
      {{"-c", "--", "-x"}, "c|3"},  // "--" ends the options, skipped
      {{"-c", "//", "-x"}, "c|3"},
      {{"-/"}, "?|2"},    // the letter "/" is unknown
      {{"-xc"}, "?c|2"},  // the letter after an unknown one
      {{"-c:"}, "c?|2"},
      {{"-c", "x", "-q"}, "c|2"},
      {{""}, "|1"},
      // An element that begins with "/" is an option element only when it
      // holds option letters alone; otherwise it is an absolute path.
      {{"-c", "/home/me/x.txt"}, "c|2"},
      {{"-c", "/x.txt"}, "c|2"},
      {{"-c", "/tmp"}, "c|2"},
      {{"/c/d"}, "|1"},
      {{"//x"}, "|1"},
      {{"/xc"}, "|1"},  // a path whose first letter alone is no option letter
      {{"/qT"}, "qT|2"},
      {{"-cz"}, "c?|2"},  // "-" elements are scanned as ever
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* arg : c.args) shown += std::string(arg) + " ";
    EXPECT_EQ(Scan(c.args), c.expected) << "args: " << shown;
  }
}

// A scanner reports the end again on every call after it; a second scanner
// over the same arguments starts afresh, whatever the first one has seen.
TEST(OptionScannerTest, StaysAtTheEndAndANewScannerStartsAfresh) {
  const char* args[] = {"pincomp", "-c", "x"};
  OptionScanner first(3, args, LETTERS);
  EXPECT_EQ(first.Next(), 'c');
  EXPECT_EQ(first.Next(), OptionScanner::OPTIONS_END);
  EXPECT_EQ(first.Next(), OptionScanner::OPTIONS_END);
  EXPECT_EQ(first.Index(), 2);
  OptionScanner second(3, args, LETTERS);
  EXPECT_EQ(second.Index(), 1);
  EXPECT_EQ(second.Next(), 'c');
  EXPECT_EQ(first.Next(), OptionScanner::OPTIONS_END);
  EXPECT_EQ(second.Next(), OptionScanner::OPTIONS_END);
  EXPECT_EQ(second.Index(), 2);
  // So it does after each way in which the options end.
  for (const char* end : {"--", "x", "/tmp", "-"}) {
    SCOPED_TRACE(end);
    const char* ended[] = {"pincomp", "-c", end, "-q"};
    OptionScanner scanner(4, ended, LETTERS);
    EXPECT_EQ(scanner.Next(), 'c');
    EXPECT_EQ(scanner.Next(), OptionScanner::OPTIONS_END);
    const int index = scanner.Index();
    EXPECT_EQ(scanner.Next(), OptionScanner::OPTIONS_END);
    EXPECT_EQ(scanner.Index(), index);
  }
}

}  // namespace
}  // namespace pincomp
