// pincomp --diff from outside: two files compared field by field through
// their values, with the status of cmp and diff.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

// `text` with the line that begins with `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  text.replace(at, text.find('\n', at) - at, to);
  return text;
}

struct Diffed {
  int status;
  nlohmann::json document;
  std::string text;
};

Diffed Diff(const TempDir& dir, const std::string& a, const std::string& b) {
  const RunResult json = RunPincomp(dir, {"--diff", a, b, "--json"});
  const RunResult text = RunPincomp(dir, {"--diff", a, b});
  EXPECT_EQ(json.status, text.status);
  EXPECT_EQ(json.standardError, "");
  return {json.status, nlohmann::json::parse(json.standardOutput), text.standardOutput};
}

std::vector<std::string> FieldsOf(const nlohmann::json& list) {
  std::vector<std::string> fields;
  for (const auto& difference : list) fields.push_back(difference["field"]);
  return fields;
}

TEST(DiffTest, AFileAgainstItselfIsEmpty) {
  TempDir dir;
  CompileText(dir, Example("dot9.txt"), "a");
  CompileText(dir, Example("dot24.txt"), "old", true);
  for (const char* file : {"a", "old"}) {
    const Diffed diffed = Diff(dir, file, file);
    EXPECT_EQ(diffed.status, 0);
    EXPECT_EQ(diffed.document["format"], "pincomp-diff/1");
    EXPECT_TRUE(diffed.document["differences"].empty());
    EXPECT_TRUE(diffed.document["moved"].empty());
    EXPECT_TRUE(diffed.document["layout_only"].empty());
    EXPECT_NE(diffed.text.find("\ndifferences\n  none\n"), std::string::npos);
  }
}

// A longer INIT1 moves every later entry of the pool, yet it is the one
// difference; swapping the files swaps the sides of each difference.
TEST(DiffTest, OneChangedDeclarationIsOneDifferenceWhateverMoves) {
  TempDir dir;
  const std::string text = Example("dot9.txt");
  CompileText(dir, text, "a");
  CompileText(dir, Replaced(text, "INIT1=", "INIT1=ESC '@ ESC '@ ESC '@"), "b");
  const Diffed ab = Diff(dir, "a", "b");
  EXPECT_EQ(ab.status, 1);
  ASSERT_EQ(FieldsOf(ab.document["differences"]), std::vector<std::string>{"INIT1"});
  EXPECT_TRUE(ab.document["moved"].empty());
  const auto& difference = ab.document["differences"][0];
  EXPECT_EQ(difference["a"]["value"], "ESC '@");
  EXPECT_EQ(difference["b"]["value"], "ESC '@ ESC '@ ESC '@");
  EXPECT_EQ(difference["a"]["offset"], 0x78);
  EXPECT_EQ(difference["b"]["offset"], 0x78);
  EXPECT_NE(ab.text.find("  INIT1               a  0x0078  ESC '@\n"
                         "                      b  0x0078  ESC '@ ESC '@ ESC '@\n"),
            std::string::npos)
      << ab.text;

  CompileText(dir, Replaced(Replaced(text, "MAX_LF=", "MAX_LF=80"), "COMMENT=", "COMMENT=x"), "c");
  const Diffed ac = Diff(dir, "a", "c");
  const Diffed ca = Diff(dir, "c", "a");
  EXPECT_EQ(FieldsOf(ac.document["differences"]), (std::vector<std::string>{"MAX_LF", "COMMENT"}));
  ASSERT_EQ(ac.document["differences"].size(), ca.document["differences"].size());
  for (size_t i = 0; i < ac.document["differences"].size(); ++i) {
    EXPECT_EQ(ac.document["differences"][i]["a"], ca.document["differences"][i]["b"]);
    EXPECT_EQ(ac.document["differences"][i]["b"], ca.document["differences"][i]["a"]);
  }
}

// A file and its conversion into the old layout: the VMU that the old
// layout has no place for comes back as 0, which a driver reads as another
// value; the code sequences that it has no place for come back without an
// entry, which a driver reads as the empty value they held.
TEST(DiffTest, AFileAndItsOldConversionDifferInWhatTheOldLayoutDrops) {
  TempDir dir;
  CompileText(dir, Example("dot24.txt"), "new");
  ASSERT_EQ(RunPincomp(dir, {"-q", "-r", "-o", "new", "old"}).status, 0);
  for (const auto& [a, b] : {std::pair{"new", "old"}, std::pair{"old", "new"}}) {
    const Diffed diffed = Diff(dir, a, b);
    const bool oldFirst = std::string(a) == "old";
    EXPECT_EQ(diffed.status, 1);
    EXPECT_EQ(diffed.document["status"], 1);
    EXPECT_EQ(diffed.document["a"]["version"], oldFirst ? 1 : 3);
    EXPECT_EQ(diffed.document["b"]["version"], oldFirst ? 3 : 1);
    const std::string versions = oldFirst ? "a  old.dot (version 1)\nb  new.dot (version 3)\n"
                                          : "a  new.dot (version 3)\nb  old.dot (version 1)\n";
    EXPECT_EQ(diffed.text.substr(0, versions.size()), versions) << diffed.text;
    EXPECT_TRUE(diffed.document["moved"].empty());
    ASSERT_EQ(FieldsOf(diffed.document["differences"]), std::vector<std::string>{"VMU"});
    const auto& vmu = diffed.document["differences"][0];
    EXPECT_EQ((oldFirst ? vmu["a"] : vmu["b"])["value"], "0");
    EXPECT_EQ((oldFirst ? vmu["b"] : vmu["a"])["value"], "1");
    EXPECT_EQ(FieldsOf(diffed.document["layout_only"]),
              (std::vector<std::string>{"DOUBLE_SIDED_LONG", "DOUBLE_SIDED_SHORT", "POS_Y"}));
    for (const auto& difference : diffed.document["layout_only"]) {
      const auto& old = oldFirst ? difference["a"] : difference["b"];
      EXPECT_TRUE(old["offset"].is_null()) << difference.dump();
      EXPECT_FALSE(old["present"]);
    }
  }
}

// The old layout has no TYPE: a DOT_HORZ file converted into it is DOT, and
// loses BITS, FIRST_BYTE and the sequences that only the current layout
// holds. Each of these is a value that the driver reads otherwise.
TEST(DiffTest, ATypeThatAConversionChangesIsADifference) {
  TempDir dir;
  const std::string text =
      "TYPE=DOT_HORZ\nENV_NAME=P\nLOG_NAME=p.log\nFONT_PATH=f\nPAGE_WIDTH=210mm\n"
      "PAGE_HEIGHT=297mm\nRESOLUTION=300 300\nCOLUMNS=2400\nONE_LINE_FEED=1\n"
      "MAX_WIDTH=2400\nMAX_LF=9999\nFF_METHOD=FF\nS_OPTION=OFF\nBITS=7 0\n"
      "FIRST_BYTE=TOP LEFT\nINIT1=ESC 'E\nINIT2=ESC \"*t300R\"\nEXIT=ESC 'E\n"
      "GRAPH_MODE=ESC \"*r1A\"\nGRAPH_END=ESC \"*rB\"\nLINE_FEED=ESC \"*p+\" D4+0 'Y\n"
      "FORM_FEED=FF\nPOS_X=ESC \"*p\" D4+0 'X\nDOUBLE_SIDED_LONG=ESC \"&l1S\"\n"
      "ROW_BEGIN=ESC \"*b\" DEC4 ((PIXELS + 7) / 8) 'W\nROW_END=\n";
  CompileText(dir, text, "horz");
  CompileText(dir, text, "old", true);
  const Diffed diffed = Diff(dir, "horz", "old");
  EXPECT_EQ(diffed.status, 1);
  EXPECT_EQ(FieldsOf(diffed.document["differences"]),
            (std::vector<std::string>{"TYPE", "BITS[1]", "FIRST_BYTE[1]", "FIRST_BYTE[2]",
                                      "ROW_BEGIN", "DOUBLE_SIDED_LONG"}))
      << diffed.text;
  EXPECT_NE(diffed.text.find("status 1: a driver reads different values from the two files\n"),
            std::string::npos)
      << diffed.text;
}

// Between files whose TYPEs differ, a field that one TYPE forbids and the
// other reads stands in the order of both pools: the one entry listed as
// moved is the one that stands elsewhere, and a TYPE is a difference.
TEST(DiffTest, TheMovedEntriesOfFilesOfTwoTypesAreThoseThatMoved) {
  TempDir dir;
  const std::string text = Example("dot9.txt");
  CompileText(dir, text, "dot");
  std::string bitmap = *dir.Read("dot.dot");
  bitmap[12] = 1;  // TYPE BITMAP
  dir.Write("bitmap.dot", bitmap);
  const size_t line = text.find("GRAPH_MODE=");
  const size_t end = text.find('\n', line) + 1;
  CompileText(dir, text.substr(0, line) + text.substr(end) + text.substr(line, end - line), "last");
  const Diffed diffed = Diff(dir, "bitmap", "last");
  EXPECT_EQ(diffed.status, 1);
  EXPECT_EQ(FieldsOf(diffed.document["differences"]), std::vector<std::string>{"TYPE"});
  ASSERT_EQ(FieldsOf(diffed.document["moved"]), std::vector<std::string>{"GRAPH_MODE"});
  EXPECT_NE(diffed.document["moved"][0]["a"]["offset"], diffed.document["moved"][0]["b"]["offset"]);
}

// The compiler puts the empty VF_PATH of a description without it at the
// end of the pool; decompiled and compiled again, it stands among the
// others. Every later byte differs, yet a driver reads the same values:
// VF_PATH is listed as moved, and the status says the files are the same.
TEST(DiffTest, ARecompiledFileHoldsTheSameValues) {
  TempDir dir;
  CompileText(dir, Example("dot9.txt"), "a");
  ASSERT_EQ(RunPincomp(dir, {"-q", "-d", "a.dot", "back.txt"}).status, 0);
  ASSERT_EQ(RunPincomp(dir, {"-q", "-c", "back.txt", "back"}).status, 0);
  ASSERT_NE(*dir.Read("a.dot"), *dir.Read("back.dot"));
  const Diffed diffed = Diff(dir, "a", "back");
  EXPECT_EQ(diffed.status, 0);
  EXPECT_EQ(diffed.document["status"], 0);
  EXPECT_TRUE(diffed.document["differences"].empty());
  EXPECT_EQ(FieldsOf(diffed.document["moved"]), std::vector<std::string>{"VF_PATH"});
  EXPECT_NE(diffed.document["moved"][0]["a"]["offset"], diffed.document["moved"][0]["b"]["offset"]);
  EXPECT_NE(diffed.text.find("status 0: a driver reads the same values from both files\n\n"
                             "differences\n  none\n"),
            std::string::npos)
      << diffed.text;
}

// Trouble is status 2 with command d's message; a fault of the command
// line is one as ever.
TEST(DiffTest, TroubleIsStatusTwoWithDsMessage) {
  const std::string dot = [] {
    TempDir dir;
    CompileText(dir, Example("dot9.txt"), "a");
    return *dir.Read("a.dot");
  }();
  std::string damaged = dot;
  damaged[12] = 5;  // TYPE
  const std::string usage = UsageOutput();
  RunCases({
      {.label = "a damaged file",
       .args = {"--diff", "a", "b"},
       .files = {{"a.dot", dot}, {"b.dot", damaged}},
       .status = 2,
       .standardError = "*** Invalid DOT file (case 2)\n"},
      {.label = "a cut file",
       .args = {"--diff", "a", "b", "--json"},
       .files = {{"a.dot", dot.substr(0, 100)}, {"b.dot", dot}},
       .status = 2,
       .standardError = "*** Cannot read input file `a.dot'\n"},
      {.label = "a missing file",
       .args = {"--diff", "a", "missing"},
       .files = {{"a.dot", dot}},
       .status = 2,
       .standardError = "*** Cannot open input file `missing.dot'\n"},
      {.label = "one file", .args = {"--diff", "a"}, .status = 1, .standardError = usage},
      {.label = "three files",
       .args = {"--diff", "a", "b", "c"},
       .status = 1,
       .standardError = usage},
      {.label = "standard input as both files",
       .args = {"--diff", "--json", "-", "-"},
       .standardInput = dot,
       .status = 2,
       .standardError = "*** Standard input cannot be both files\n"},
  });
}

}  // namespace
}  // namespace pincomp::e2e
