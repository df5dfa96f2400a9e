// pincomp --inspect from outside: the listing of an example of each version
// against its golden copy, the JSON document read back and checked against
// the listing, and the status of damaged files against command d's.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

const std::string kGoldenDir = std::string(PINCOMP_EXAMPLES_DIR) + "/../tests/e2e/golden/";

std::string Example(const std::string& name) {
  return ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name);
}

// The example `name`.txt compiled in `dir` as `file`, with -o for the old
// layout.
void CompileExample(const TempDir& dir, const std::string& name, const std::string& file,
                    bool old) {
  dir.Write(name + ".txt", Example(name + ".txt"));
  std::vector<std::string> args = {"-q", "-c"};
  if (old) args.push_back("-o");
  args.insert(args.end(), {name + ".txt", file});
  ASSERT_EQ(RunPincomp(dir, args).status, 0);
}

// The listing of both versions, every field, against the golden copies.
TEST(InspectTest, ListsEveryFieldOfAnExampleOfEachVersion) {
  struct Golden {
    const char* example;
    bool old;
    const char* golden;
  };
  for (const Golden& golden : {Golden{"dot9", false, "inspect_dot9.txt"},
                               Golden{"dot24", true, "inspect_dot24_old.txt"}}) {
    SCOPED_TRACE(golden.golden);
    TempDir dir;
    CompileExample(dir, golden.example, "printer.dot", golden.old);
    const RunResult result = RunPincomp(dir, {"--inspect", "printer"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.standardOutput, ReadFileBytes(kGoldenDir + golden.golden));
  }
}

std::string Hex4(size_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04zX", offset);
  return text;
}

// Every header line, entry and finding of the listing holds what the JSON
// document says of it, in the same order; the document is all that
// standard output holds.
TEST(InspectTest, JsonHoldsWhatTheListingShows) {
  TempDir dir;
  CompileExample(dir, "dot9", "dot9.dot", false);
  CompileExample(dir, "dot24", "old.dot", true);
  std::string damaged = *dir.Read("dot9.dot");
  damaged[12] = 9;                     // TYPE
  damaged.resize(damaged.size() - 3);  // and cut
  dir.Write("damaged.dot", damaged);
  for (const char* file : {"dot9.dot", "old.dot", "damaged.dot"}) {
    SCOPED_TRACE(file);
    const RunResult text = RunPincomp(dir, {"--inspect", file});
    const RunResult json = RunPincomp(dir, {"--inspect", file, "--json"});
    EXPECT_EQ(json.status, text.status);
    EXPECT_EQ(json.standardError, text.standardError);
    const nlohmann::json document = nlohmann::json::parse(json.standardOutput);
    EXPECT_EQ(document["format"], "pincomp-inspect/1");
    EXPECT_EQ(document["file"], file);
    EXPECT_EQ(document["status"], text.status);
    const std::string& listing = text.standardOutput;
    EXPECT_NE(listing.find("layout    " + document["layout"].get<std::string>() + "\n"),
              std::string::npos);
    size_t at = listing.find("\nheader\n");
    ASSERT_NE(at, std::string::npos);
    for (const auto& field : document["fields"]) {
      const std::string line = "\n  " + Hex4(field["offset"].get<size_t>());
      at = listing.find(line, at);
      ASSERT_NE(at, std::string::npos) << field.dump();
      const std::string row = listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
      for (const char* member : {"bytes", "name", "value"}) {
        const std::string value = field[member];
        EXPECT_NE(row.find("  " + value), std::string::npos) << member << " in " << row;
      }
      EXPECT_NE(row.find(" " + std::to_string(field["width"].get<size_t>()) + "  "),
                std::string::npos)
          << row;
      ++at;
    }
    for (const auto& entry : document["entries"]) {
      const std::string line = "\n  " + Hex4(entry["offset"].get<size_t>()) + "  ";
      at = listing.find(line, at);
      ASSERT_NE(at, std::string::npos) << entry.dump();
      const std::string row = listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
      EXPECT_NE(row.find(entry["fields"][0].get<std::string>()), std::string::npos) << row;
      EXPECT_NE(listing.find(entry["bytes"].get<std::string>(), at), std::string::npos);
      ++at;
    }
    int number = 0;
    for (const auto& finding : document["findings"]) {
      at = listing.find("\n  " + std::to_string(++number) + ". ", at);
      ASSERT_NE(at, std::string::npos) << finding.dump();
      const std::string row = listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
      if (!finding["offset"].is_null()) {
        EXPECT_NE(row.find(Hex4(finding["offset"].get<size_t>())), std::string::npos) << row;
      }
      if (finding["status"] != 0) {
        EXPECT_NE(row.find(finding["message"].get<std::string>()), std::string::npos) << row;
      }
      EXPECT_NE(listing.find("rule: " + finding["rule"].get<std::string>(), at), std::string::npos);
      ++at;
    }
    if (document["status"] != 0) {
      EXPECT_EQ(document["findings"][0]["message"], document["message"]);
      EXPECT_EQ(text.standardError, "*** " + document["message"].get<std::string>() + "\n");
    }
  }
}

// Damaged files from outside: the status of --inspect is command d's, and
// d's message is the first finding. The library's tests run every cut and
// bit flip; this is a sample of them through the program.
TEST(InspectTest, StatusIsCommandDsOnDamagedFiles) {
  TempDir dir;
  CompileExample(dir, "dot9", "dot9.dot", false);
  const std::string file = *dir.Read("dot9.dot");
  std::vector<std::string> damaged;
  for (size_t size = 0; size < file.size(); size += 17) damaged.push_back(file.substr(0, size));
  for (size_t byte = 0; byte < file.size(); byte += 11) {
    std::string flipped = file;
    flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << (byte % 8)));
    damaged.push_back(flipped);
  }
  for (size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    dir.Write("in.dot", damaged[i]);
    const RunResult d = RunPincomp(dir, {"-q", "-d", "in.dot", "out.txt"});
    const RunResult inspected = RunPincomp(dir, {"--inspect", "in.dot", "--json"});
    ASSERT_EQ(inspected.status, d.status);
    EXPECT_EQ(inspected.standardError, d.standardError);
    const nlohmann::json document = nlohmann::json::parse(inspected.standardOutput);
    if (d.status != 0) {
      EXPECT_EQ("*** " + document["findings"][0]["message"].get<std::string>() + "\n",
                d.standardError);
    }
  }
}

// "-" is standard input, which the listing names as such.
TEST(InspectTest, ReadsStandardInput) {
  TempDir dir;
  CompileExample(dir, "dot9", "dot9.dot", false);
  const RunResult named = RunPincomp(dir, {"--inspect", "dot9.dot"});
  const RunResult piped = RunPincomp(dir, {"--inspect", "-"}, {}, "dot9.dot");
  EXPECT_EQ(piped.status, 0);
  std::string expected = named.standardOutput;
  expected.replace(expected.find("dot9.dot"), 8, "-");
  EXPECT_EQ(piped.standardOutput, expected);
}

}  // namespace
}  // namespace pincomp::e2e
