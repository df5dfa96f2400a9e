#include "driver/option_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pincomp {
namespace {

// Scans `args` (the program's name is added in front) to the end and shows
// each result: the letter, "?" or "|" for the end, then the index of the
// first file argument.
std::string Scan(std::vector<const char*> args) {
  args.insert(args.begin(), "pincomp");
  SwitchChars = "-/";
  PrintOptionErrors = false;
  OptionIndex = 0;
  std::string seen;
  for (int result;
       (result = getopt(static_cast<int>(args.size()), args.data(), "abcdroqT")) != OPTIONS_END;) {
    seen += static_cast<char>(result);
  }
  return seen + "|" + std::to_string(OptionIndex);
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
      {{"/qT"}, "qT|2"},
      {{"-cz"}, "c?|2"},  // "-" elements are scanned as ever
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* arg : c.args) shown += std::string(arg) + " ";
    EXPECT_EQ(Scan(c.args), c.expected) << "args: " << shown;
  }
}

TEST(OptionScannerTest, StaysAtTheEndUntilRestarted) {
  const char* args[] = {"pincomp", "-c", "x"};
  OptionIndex = 0;
  EXPECT_EQ(getopt(3, args, "abcdroqT"), 'c');
  EXPECT_EQ(getopt(3, args, "abcdroqT"), OPTIONS_END);
  EXPECT_EQ(getopt(3, args, "abcdroqT"), OPTIONS_END);
  EXPECT_EQ(OptionIndex, 2);
  OptionIndex = 0;
  EXPECT_EQ(getopt(3, args, "abcdroqT"), 'c');
}

}  // namespace
}  // namespace pincomp
