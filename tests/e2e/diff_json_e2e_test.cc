// The JSON document and the listing of pincomp --diff against golden
// copies: values changed (a code sequence longer than a line, compared and
// written whole, and a text that is not ASCII), and a file against its
// conversion into the old layout, both ways round; the listing names the
// same files and versions as the document.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "e2e/golden_copy.h"

namespace pincomp::e2e {
namespace {

TEST(DiffJsonTest, DocumentsOfAChangedValueAndOfAnOldConversion) {
  TempDir dir;
  std::string text = Example("dot9.txt");
  CompileText(dir, text, "dot9.dot", false);
  std::string init1 = "INIT1=ESC '@";
  for (int i = 1; i < 20; ++i) init1 += " ESC '@";
  const size_t at = text.find("\nINIT1=");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 1, text.find('\n', at + 1) - at - 1, init1);
  // and a text that is not ASCII, which the document holds as it is
  const size_t comment = text.find("\nCOMMENT=");
  ASSERT_NE(comment, std::string::npos);
  text.replace(comment + 1, text.find('\n', comment + 1) - comment - 1,
               "COMMENT=Drucker f\xc3\xbcr 9 Nadeln");
  CompileText(dir, text, "long.dot", false);
  CompileText(dir, Example("dot24.txt"), "new.dot", false);
  CompileText(dir, Example("dot24.txt"), "old.dot", true);
  struct Pair {
    const char* a;
    const char* b;
    int status;
    const char* golden;
  };
  // A file and its old conversion differ: the old layout reads VMU as 0.
  for (const Pair& pair : {Pair{"dot9.dot", "long.dot", 1, "diff_long_init1"},
                           Pair{"new.dot", "old.dot", 1, "diff_new_old"},
                           Pair{"old.dot", "new.dot", 1, "diff_old_new"}}) {
    SCOPED_TRACE(pair.golden);
    const RunResult result = RunPincomp(dir, {"--diff", pair.a, pair.b, "--json"});
    EXPECT_EQ(result.status, pair.status);
    EXPECT_EQ(result.standardError, "");
    ExpectGolden(std::string(pair.golden) + ".json", result.standardOutput);
    // The listing names both files with their versions, as the document does.
    const nlohmann::json document = nlohmann::json::parse(result.standardOutput);
    const RunResult listing = RunPincomp(dir, {"--diff", pair.a, pair.b});
    EXPECT_EQ(listing.status, pair.status);
    std::string head;
    for (const char* side : {"a", "b"}) {
      head += std::string(side) + "  " + document[side]["file"].get<std::string>() + " (version " +
              std::to_string(document[side]["version"].get<int>()) + ")\n";
    }
    EXPECT_EQ(listing.standardOutput.substr(0, head.size()), head);
    ExpectGolden(std::string(pair.golden) + ".txt", listing.standardOutput);
  }
}

}  // namespace
}  // namespace pincomp::e2e
