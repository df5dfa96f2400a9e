// The declaration sites, which the language server trusts for every range,
// held against what the compiler itself reads, on random descriptions that
// use every form of a continuation.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pincomp/pincomp.h"

namespace pincomp {
namespace {

// A line that the compiler can read only as a declaration of its own: when
// it stands right after a declaration's last line, compiling stops there
// with this name unknown.
const char* const SENTINEL_NAME = "ZZZ";

struct Description {
  std::vector<std::string> lines;
  bool endsInContinuation = false;  // the last line carries a sequence on past the end
};

// Random pieces of a description. Every item is one the compiler accepts,
// so that the only error is the sentinel's.
class DescriptionMaker {
 public:
  explicit DescriptionMaker(unsigned seed) : random_(seed) {}

  Description Make() {
    static const char* const CODE_NAMES[] = {"INIT1",     "INIT2", "EXIT",  "GRAPH_MODE",
                                             "GRAPH_END", "POS_X", "POS_Y", "LINE_FEED"};
    Description description;
    bool commented = false;
    for (const char* name : CODE_NAMES) {
      if (Chance(4)) continue;
      for (int i = Pick(3); i-- > 0;) description.lines.push_back(Filler());
      if (!commented && Chance(4)) {
        // A declaration that is not a code sequence: a backslash at its end
        // carries nothing on.
        commented = true;
        description.lines.push_back(Indent() + "comment=" + Blanks() + "a \\");
      }
      description.endsInContinuation = AddCodeDeclaration(name, description.lines);
    }
    return description;
  }

 private:
  int Pick(int n) { return static_cast<int>(random_() % n); }
  bool Chance(int oneIn) { return Pick(oneIn) == 0; }
  std::string OneOf(std::initializer_list<const char*> choices) {
    return *(choices.begin() + Pick(static_cast<int>(choices.size())));
  }
  std::string Blanks() { return OneOf({"", "", " ", "\t", "  ", " \t", "\t "}); }
  std::string Separator() { return OneOf({" ", "\t", "  ", " \t", "\t\t"}); }
  std::string Indent() { return OneOf({"", "", " ", "\t", " \t "}); }
  std::string Item() {
    return OneOf({"ESC", "esc", "'A", "'\\", "0x1b", "27", "\"a b\"", "NUL", "\"\\\"", "LF"});
  }
  // Blank lines and comment lines, which hold no declaration.
  std::string Filler() { return OneOf({"", " ", "\t", "* note", "% note", "\t* x \\", "  %"}); }
  std::string Name(const char* name) {
    std::string written = name;
    for (char& c : written) {
      if (Chance(3)) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return written;
  }

  // Appends the lines of one code sequence; true when its last line goes
  // on (into whatever follows).
  bool AddCodeDeclaration(const char* name, std::vector<std::string>& lines) {
    std::string line = Indent() + Name(name) + "=" + Blanks();
    for (bool first = true;; first = false) {
      const int items = first ? Pick(4) : Pick(3);
      for (int i = 0; i < items; ++i) line += (i == 0 ? "" : Separator()) + Item();
      const int ending = Pick(6);
      if (ending == 0 || ending == 1) {
        lines.push_back(line);  // the sequence ends here
        return false;
      }
      if (ending == 2 && items > 0) {
        lines.push_back(line + Blanks());  // blanks after the last item
        return false;
      }
      // A lone backslash: after a blank or a tab, or where the items (or
      // the line) begin.
      line += (items > 0 ? Separator() : "") + "\\";
      lines.push_back(line);
      if (Chance(8)) {
        lines.push_back(Blanks());  // an empty line ends the sequence
        return false;
      }
      line = Chance(2) ? Blanks() : "";
    }
  }

  std::mt19937 random_;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(DeclarationSitesTest, EverySiteEndsWhereTheCompilerStopsReadingIt) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    DescriptionMaker maker(seed);
    const Description description = maker.Make();
    const std::string text = Joined(description.lines);
    SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + text);
    const std::vector<DeclarationSite> sites = DeclarationSites(text);
    for (size_t i = 0; i < sites.size(); ++i) {
      const DeclarationSite& site = sites[i];
      if (i + 1 == sites.size() && description.endsInContinuation) continue;
      // The sentinel, indented, right after the site's last line.
      std::vector<std::string> lines = description.lines;
      const std::string indent = seed % 2 == 0 ? "\t " : "";
      lines.insert(lines.begin() + site.lastLine, indent + SENTINEL_NAME + "=1");
      ParamFile file;
      const Diagnostic result = Compile(Joined(lines), file);
      EXPECT_EQ(result.code, ErrorCode::UNKNOWN_DECLARATION) << result.message;
      EXPECT_EQ(result.line, site.lastLine + 1) << site.name;
      EXPECT_EQ(result.itemBegin, indent.size());
      EXPECT_EQ(result.itemEnd, indent.size() + 3);
      // The sites of the text with the sentinel name it where the
      // compiler does, and each earlier site stays as it was.
      const std::vector<DeclarationSite> with = DeclarationSites(Joined(lines));
      ASSERT_GT(with.size(), i + 1);
      EXPECT_EQ(with[i + 1].name, SENTINEL_NAME);
      EXPECT_EQ(with[i + 1].line, result.line);
      EXPECT_EQ(with[i + 1].nameBegin, result.itemBegin);
      EXPECT_EQ(with[i + 1].nameEnd, result.itemEnd);
      for (size_t j = 0; j <= i; ++j) {
        EXPECT_EQ(with[j].line, sites[j].line);
        EXPECT_EQ(with[j].lastLine, sites[j].lastLine);
      }
    }
  }
}

// Where a declaration's value begins, the compiler reads its first item:
// an item that breaks a rule is named at the site's value.
TEST(DeclarationSitesTest, AValueBeginsWhereTheCompilerReadsItsFirstItem) {
  for (const char* line : {"INIT1=FOO", "\tinit1=\t FOO ESC", " Init1=  FOO", "INIT1=FOO\\"}) {
    SCOPED_TRACE(line);
    const std::vector<DeclarationSite> sites = DeclarationSites(line);
    ASSERT_EQ(sites.size(), 1u);
    ParamFile file;
    const Diagnostic result = Compile(line, file);
    EXPECT_EQ(result.itemBegin, sites[0].valueBegin) << result.message;
    EXPECT_EQ(sites[0].name, "INIT1");
  }
}

}  // namespace
}  // namespace pincomp
