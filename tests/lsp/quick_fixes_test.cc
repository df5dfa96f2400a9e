// The mends of errors, in process: which are offered for small texts, and,
// over the examples with one declaration left out, given twice, forbidden
// or misspelt, that each one turns the error into success or into the
// error after it.

#include "quick_fixes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pincomp/pincomp.h"

namespace pincomp::lsp {
namespace {

std::string ReadExample(const std::string& name) {
  std::ifstream in(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Diagnostic Compiled(const std::string& text) {
  ParamFile file;
  return Compile(text, file);
}

// What compiling `text` says: the message, or "compiles".
std::string Verdict(const std::string& text) {
  const Diagnostic diagnostic = Compiled(text);
  return diagnostic.ok() ? "compiles" : diagnostic.message;
}

TEST(QuickFixesTest, AnErrorWithAnObviousMendGetsItAndTheMendedTextGoesOn) {
  struct {
    const char* label;
    std::string text;
    // Each mend as "title -> what the mended text gives".
    std::vector<std::string> fixes;
  } cases[] = {
      {"a misspelt declaration",
       "TYPE=DOT\nCOLUMS=80\n",
       {"Replace COLUMS with COLUMNS -> Some declarations are missing or not allowed"}},
      {"a misspelt declaration whose value is wrong too: the next error",
       "colums=eighty\n",
       {"Replace colums with COLUMNS -> Invalid number in line 1"}},
      {"a misspelt control name and output word",
       "INIT1=ESC '@ ESK\n",
       {"Replace ESK with ESC -> Some declarations are missing or not allowed"}},
      {"an output word, which takes its operand",
       "INIT1=BYTS (RES_X)\n",
       {"Replace BYTS with BYTE -> Some declarations are missing or not allowed",
        "Replace BYTS with BS -> Unknown command ((RES_X)) in line 1"}},
      {"a misspelt keyword",
       "TYPE=DOTT\n",
       {"Replace DOTT with DOT -> Some declarations are missing or not allowed"}},
      {"a name that is none's near", "INIT1=XYZZY\n", {}},
      {"a declaration given twice has no obvious mend", "COLUMNS=80\nCOLUMNS=81\n", {}},
      {"a text that compiles", ReadExample("dot9.txt"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> got;
    for (const QuickFix& fix : QuickFixesOf(c.text)) {
      got.push_back(fix.title + " -> " + Verdict(Applied(c.text, fix.edits)));
    }
    EXPECT_EQ(got, c.fixes);
  }
}

TEST(QuickFixesTest, MissingAndForbiddenDeclarationsAreAddedAndRemovedInPlace) {
  // ENV_NAME and S_OPTION left out of a DOT_HORZ text, BLANK_WIDTH given:
  // each is mended where the TYPE is, and all missing ones at once.
  std::string page = ReadExample("page.txt");
  for (const char* name : {"\nENV_NAME=", "\nS_OPTION="}) {
    const size_t at = page.find(name);
    ASSERT_NE(at, std::string::npos) << name;
    page.erase(at + 1, page.find('\n', at + 1) - at);
  }
  page += "BLANK_WIDTH=8\n";
  std::vector<std::string> got;
  for (const QuickFix& fix : QuickFixesOf(page)) {
    got.push_back(fix.title + (fix.preferred ? " (preferred)" : "") + " -> " +
                  Verdict(Applied(page, fix.edits)));
  }
  const std::vector<std::string> expected = {
      "Add ENV_NAME=TODO (preferred) -> Some declarations are missing or not allowed",
      "Remove BLANK_WIDTH, which the TYPE forbids (preferred) -> Some declarations are missing "
      "or not allowed",
      "Add S_OPTION=OFF -> Some declarations are missing or not allowed",
      "Add the 2 missing declarations (preferred) -> Some declarations are missing or not allowed",
  };
  EXPECT_EQ(got, expected);
  // Added after the TYPE line, with the text's own line ends; the last
  // line removed with the line end before it when nothing follows.
  const std::vector<QuickFix> fixes = QuickFixesOf("* p\nTYPE=DOT\r\nCOLUMNS=80\r\n");
  ASSERT_FALSE(fixes.empty());
  EXPECT_EQ(Applied("* p\nTYPE=DOT\r\nCOLUMNS=80\r\n", fixes[0].edits),
            "* p\nTYPE=DOT\r\nENV_NAME=TODO\r\nCOLUMNS=80\r\n");
  EXPECT_EQ(Applied("COLUMNS=80\nTYPE=DOT", QuickFixesOf("COLUMNS=80\nTYPE=DOT")[0].edits),
            "COLUMNS=80\nTYPE=DOT\nENV_NAME=TODO");
  EXPECT_EQ(Applied("ENV_NAME=A\n", QuickFixesOf("ENV_NAME=A\n")[0].edits),
            "LOG_NAME=TODO\nENV_NAME=A\n");
  const std::string bitmap = ReadExample("bitmap.txt") + "PINS=0 7";
  const std::vector<QuickFix> removal = QuickFixesOf(bitmap);
  ASSERT_EQ(removal.size(), 1u);
  EXPECT_EQ(Applied(bitmap, removal[0].edits),
            ReadExample("bitmap.txt").substr(0, ReadExample("bitmap.txt").size() - 1));
}

// Whether `after`, the verdict on a mended text, is past the error that
// the mend was for: success, that error gone, or a later one.
bool Past(const Diagnostic& before, const QuickFix& fix, const Diagnostic& after) {
  if (after.ok()) return true;
  if (fix.finding < before.causes.size()) {
    const Diagnostic& cause = before.causes[fix.finding];
    for (const Diagnostic& still : after.causes) {
      if (still.code == cause.code && still.declaration == cause.declaration) return false;
    }
    return true;
  }
  if (before.line == 0) return after.causes.size() < before.causes.size();
  return after.line == 0 || after.line > before.line ||
         (after.line == before.line && after.itemBegin > before.itemBegin);
}

bool IsCodeWord(const std::string& word) {
  for (const LanguageWord& known : LanguageWords()) {
    if ((known.kind == WordKind::CONTROL_CHARACTER || known.kind == WordKind::OUTPUT_WORD) &&
        known.name == word) {
      return true;
    }
  }
  return false;
}

TEST(QuickFixesTest, EveryMendOfTheExamplesBrokenOneWayAtATimeGoesOn) {
  for (const char* name : {"dot9.txt", "dot24.txt", "page.txt", "bitmap.txt"}) {
    const std::string example = ReadExample(name);
    for (const DeclarationSite& site : DeclarationSites(example)) {
      if (site.name.empty() || site.line != site.lastLine) continue;
      size_t begin = 0;
      for (long line = 1; line < site.line; ++line) begin = example.find('\n', begin) + 1;
      const size_t end = example.find('\n', begin);
      const std::string line = example.substr(begin, end - begin);
      struct Break {
        std::string how;
        std::string text;
        bool mendedBack;  // one of its mends gives back the example
      };
      std::vector<Break> breaks = {
          {"left out", example.substr(0, begin) + example.substr(end + 1), false},
          {"its name without its first letter",
           example.substr(0, begin) + line.substr(site.nameBegin + 1) + example.substr(end), true},
      };
      // Each control name and output word of a code sequence with its last
      // letter doubled.
      DeclarationFacts facts;
      ASSERT_TRUE(LookUpDeclaration(site.name, &facts));
      for (size_t at = site.valueBegin;
           facts.values[0].kind == "code sequence" && at < line.size();) {
        const size_t wordEnd = std::min(line.find(' ', at), line.size());
        if (IsCodeWord(line.substr(at, wordEnd - at))) {
          breaks.push_back({"the word " + line.substr(at, wordEnd - at) + " misspelt",
                            example.substr(0, begin + wordEnd) + line[wordEnd - 1] +
                                example.substr(begin + wordEnd),
                            true});
        }
        at = wordEnd + 1;
      }
      for (const Break& broken : breaks) {
        const Diagnostic before = Compiled(broken.text);
        if (before.ok()) continue;  // an optional declaration left out
        SCOPED_TRACE(std::string(name) + ", " + site.name + " " + broken.how + ": " +
                     before.message);
        const std::vector<QuickFix> fixes = QuickFixesOf(broken.text);
        EXPECT_FALSE(fixes.empty());
        bool back = false;
        for (const QuickFix& fix : fixes) {
          const std::string fixed = Applied(broken.text, fix.edits);
          const Diagnostic after = Compiled(fixed);
          EXPECT_TRUE(Past(before, fix, after))
              << fix.title << " gives " << (after.ok() ? "success" : after.message);
          back = back || fixed == example;
        }
        if (broken.mendedBack) {
          EXPECT_TRUE(back);
        }
      }
    }
  }
}

}  // namespace
}  // namespace pincomp::lsp
