// The server marks what the compiler names: on descriptions with errors
// made at random, each finding lies on the compiler's line and covers the
// compiler's item, and never leaves its line.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "pincomp/pincomp.h"
#include "positions.h"

namespace pincomp::lsp {
namespace {

std::string Example(const std::string& name) {
  std::ifstream in(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What an error in a description can look like.
const char* const kJunk[] = {
    " bogus",
    " 0x1FF",
    " ^?",
    " '",
    " \"open",
    " REP0",
    " L*1+0",
    " (",
    " BYTE (1+",
    " BYTE (1+2*3)",
    "=",
    "x",
    "\xc3\xa9",
    "  ",
    "\t",
    " 99999999999",
    " mm",
    "\nFOO=1",
    "\nCOLUMNS=80",
    "\n  nothing",
    " \\",
};

// `text` with one random change: junk put somewhere, or a byte taken out.
std::string Damaged(const std::string& text, std::mt19937& random) {
  std::string damaged = text;
  const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(random);
  if (random() % 4 == 0) {
    damaged.erase(at, 1);
  } else {
    damaged.insert(at, kJunk[random() % std::size(kJunk)]);
  }
  return damaged;
}

TEST(DiagnosticPlacesTest, EachFindingIsWhereTheCompilerPutsIt) {
  std::mt19937 random(31);
  size_t checked = 0;
  for (const char* name : {"dot9.txt", "dot24.txt", "page.txt", "bitmap.txt"}) {
    const std::string example = Example(name);
    ASSERT_FALSE(example.empty());
    for (int round = 0; round < 400; ++round) {
      const std::string text = Damaged(example, random);
      ParamFile file;
      const Diagnostic diagnostic = Compile(text, file, {}, CaseMap::User());
      const std::vector<Finding> findings = FindingsOf(text);
      if (diagnostic.ok()) {
        EXPECT_TRUE(findings.empty());
        continue;
      }
      ASSERT_EQ(findings.size(), diagnostic.causes.size() + 1);
      const TextLines lines(text);
      std::vector<const Diagnostic*> all;
      for (const Diagnostic& cause : diagnostic.causes) all.push_back(&cause);
      all.push_back(&diagnostic);
      for (size_t i = 0; i < all.size(); ++i) {
        const Diagnostic& expected = *all[i];
        const Finding& finding = findings[i];
        SCOPED_TRACE(expected.message);
        EXPECT_EQ(finding.message, expected.message);
        EXPECT_LE(finding.end, lines.Line(finding.line).size());
        EXPECT_LE(finding.begin, finding.end);
        if (expected.line == 0) {
          EXPECT_EQ(finding.line, 0u);
          continue;
        }
        EXPECT_EQ(finding.line, static_cast<size_t>(expected.line - 1));
        EXPECT_EQ(finding.begin, expected.itemBegin);
        EXPECT_EQ(finding.end, expected.itemEnd);
        EXPECT_LT(finding.begin, finding.end) << "an empty mark";
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 300u);  // the errors did not all fall into comments
}

}  // namespace
}  // namespace pincomp::lsp
