// pincomp --inspect from outside: the listing and the JSON document of an
// example of each version and of files damaged in telling places against
// their golden copies, the JSON document read back and checked member by
// member against the listing and the file, and the status of damaged files
// against command d's.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "e2e/golden_copy.h"

namespace pincomp::e2e {
namespace {

// The example `name`.txt compiled in `dir` as `file`.
void CompileExample(const TempDir& dir, const std::string& name, const std::string& file,
                    bool old) {
  CompileText(dir, Example(name + ".txt"), file, old);
}

// The bytes of the example `name`.txt compiled (in the old layout with
// `old`), changed by `change`.
std::string Made(const std::string& name, bool old,
                 const std::function<void(std::string&)>& change = {}) {
  TempDir dir;
  CompileExample(dir, name, "made.dot", old);
  std::string bytes = *dir.Read("made.dot");
  if (change) change(bytes);
  return bytes;
}

// The example dot9.txt with the declaration `name` given `value` instead.
std::string Dot9With(const std::string& name, const std::string& value) {
  std::string text = Example("dot9.txt");
  const size_t at = text.find("\n" + name + "=");
  EXPECT_NE(at, std::string::npos) << name;
  const size_t end = text.find('\n', at + 1);
  text.replace(at + 1, end - at - 1, name + "=" + value);
  TempDir dir;
  CompileText(dir, text, "made.dot", false);
  return *dir.Read("made.dot");
}

// A file that --inspect lists, its listing and its JSON document held in
// the golden copies inspect_<golden>.txt and inspect_<golden>.json.
struct InspectedFile {
  std::string golden;
  std::string bytes;
  int status;  // command d's
};

std::vector<InspectedFile> InspectedFiles() {
  // Sets the little-endian word at `at` (a field that refers to the pool
  // holds two: its entry's length, then its offset in the pool).
  const auto setWord = [](std::string& bytes, size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
  };
  return {
      {"dot9", Made("dot9", false), 0},
      {"dot24_old", Made("dot24", true), 0},
      // The old layout with the block of VF_PATH after its header.
      {"dot24_old_vf_path",
       [] {
         TempDir dir;
         CompileText(dir, Example("dot24.txt") + "VF_PATH=/usr/local/lib/vf\n", "made.dot", true);
         return *dir.Read("made.dot");
       }(),
       0},
      // The first byte is wrong: the finding is at byte 0.
      {"magic_at_byte_0", Made("dot9", false, [](std::string& b) { b[0] = 'X'; }), 205},
      // A version that the program does not read: only the magic and the
      // version are fields.
      {"version_2", Made("dot9", false, [](std::string& b) { b[4] = 2; }), 205},
      // A TYPE of no printer, and the file cut 3 bytes short: the last
      // entries are cut off.
      {"type_9_cut",
       Made("dot9", false,
            [](std::string& b) {
              b[12] = 9;
              b.resize(b.size() - 3);
            }),
       204},
      // Cut in the middle of POOL_SIZE: the byte that the file lacks reads
      // as zero, and every field after it is cut off.
      {"cut_in_pool_size", Made("dot9", false, [](std::string& b) { b.resize(11); }), 204},
      // Cut right after BLOCK_COUNT and right after HEADER_SIZE, each of
      // them wrong: still a finding that d reads past.
      {"cut_after_block_count",
       Made("dot9", false,
            [](std::string& b) {
              b[6] = 2;
              b.resize(8);
            }),
       204},
      {"cut_after_header_size",
       Made("dot9", false,
            [](std::string& b) {
              b[8] = static_cast<char>(221);
              b.resize(10);
            }),
       204},
      // The old layout cut in its code sequences.
      {"old_cut", Made("dot24", true, [](std::string& b) { b.resize(1000); }), 204},
      // LOG_NAME's entry runs past the end of the pool into bytes that
      // follow it.
      {"entry_past_pool",
       Made("dot9", false,
            [](std::string& b) {
              b[0x64 + 2] = static_cast<char>(202);
              b += "trailing";
            }),
       205},
      // COMMENT's entry moved 3 bytes on, into the next one: bytes that no
      // field refers to and bytes that two entries share; BLOCK_COUNT 2,
      // HEADER_SIZE 221 and trailing bytes, which d reads past.
      {"shared_entry",
       Made("dot9", false,
            [setWord](std::string& b) {
              setWord(b, 0x5C + 2, 3);
              setWord(b, 6, 2);
              setWord(b, 8, 221);
              b += "xy";
            }),
       0},
      // A text that is not ASCII, and a byte that is no UTF-8: the document
      // holds the one as it is and the other as U+FFFD, its bytes exactly.
      {"comment_not_ascii", Dot9With("COMMENT", "Drucker f\xc3\xbcr 9 Nadeln \xff"), 0},
      // A code sequence longer than a line of d's text: its value is whole,
      // on one line.
      {"long_init1",
       Dot9With("INIT1",
                [] {
                  std::string value = "ESC '@";
                  for (int i = 1; i < 20; ++i) value += " ESC '@";
                  return value;
                }()),
       0},
  };
}

// The listing and the JSON document of each file against the golden copies,
// every field, entry and finding; d's message on standard error.
TEST(InspectTest, ListsEveryFieldOfAnExampleOfEachVersion) {
  for (const InspectedFile& file : InspectedFiles()) {
    SCOPED_TRACE(file.golden);
    TempDir dir;
    dir.Write("printer.dot", file.bytes);
    const RunResult d = RunPincomp(dir, {"-q", "-d", "printer.dot", "out.txt"});
    EXPECT_EQ(d.status, file.status);
    for (const bool json : {false, true}) {
      std::vector<std::string> args = {"--inspect", "printer"};
      if (json) args.push_back("--json");
      const RunResult result = RunPincomp(dir, args);
      EXPECT_EQ(result.status, file.status);
      EXPECT_EQ(result.standardError, d.standardError);
      ExpectGolden("inspect_" + file.golden + (json ? ".json" : ".txt"), result.standardOutput);
    }
  }
}

std::string Hex4(size_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04zX", offset);
  return text;
}

// The bytes `bytes[offset, offset + count)` as the listing writes them.
std::string HexBytes(const std::string& bytes, size_t offset, size_t count) {
  std::string text;
  for (size_t i = offset; i < offset + count && i < bytes.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X", static_cast<unsigned char>(bytes[i]));
    text += (text.empty() ? "" : " ") + std::string(byte);
  }
  return text;
}

// The little-endian word at `at`, a byte that the file lacks read as zero.
size_t WordAt(const std::string& bytes, size_t at) {
  const auto byte = [&](size_t i) -> size_t {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
  };
  return byte(at) | byte(at + 1) << 8;
}

// The line of `listing` that begins at `at` (just after a newline).
std::string LineAt(const std::string& listing, size_t at) {
  return listing.substr(at, listing.find('\n', at) - at);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every member of the JSON document against the listing's line for it, in
// the same order, and against the file's bytes; the document is all that
// standard output holds.
TEST(InspectTest, JsonHoldsWhatTheListingShows) {
  for (const InspectedFile& file : InspectedFiles()) {
    SCOPED_TRACE(file.golden);
    TempDir dir;
    dir.Write("in.dot", file.bytes);
    const RunResult text = RunPincomp(dir, {"--inspect", "in.dot"});
    const RunResult json = RunPincomp(dir, {"--inspect", "in.dot", "--json"});
    EXPECT_EQ(json.status, text.status);
    EXPECT_EQ(json.standardError, text.standardError);
    const nlohmann::json document = nlohmann::json::parse(json.standardOutput);
    // The listing holds a text's bytes as they are; the document holds a
    // byte that is no UTF-8 as U+FFFD.
    const std::string listing =
        nlohmann::json::parse(nlohmann::json(text.standardOutput)
                                  .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
            .get<std::string>();
    EXPECT_EQ(document["format"], "pincomp-inspect/1");
    EXPECT_EQ(document["file"], "in.dot");
    EXPECT_EQ(document["status"], text.status);
    EXPECT_EQ(document["size"], file.bytes.size());
    const std::string layout = document["layout"];
    const int version = document["version"];
    EXPECT_EQ(version, file.bytes.size() < 8 || file.bytes.compare(0, 4, std::string("DOT\0", 4)) ||
                               (file.bytes[4] != 3 && file.bytes[4] != 1)
                           ? 0
                           : file.bytes[4]);
    if (version != 0) {
      EXPECT_EQ(layout.substr(0, 10), "version " + std::to_string(version) + ":");
    }
    const size_t needed = document["needed"];
    if (version == 3) {
      EXPECT_EQ(needed, 220 + WordAt(file.bytes, 10));
    }
    if (version == 0) {
      EXPECT_EQ(needed, 0u);
    }
    // Of a file without a layout, only what both layouts share.
    if (version == 0) {
      ASSERT_EQ(document["fields"].size(), 2u);
      EXPECT_EQ(document["fields"][0]["name"], "MAGIC");
      EXPECT_EQ(document["fields"][1]["name"], "VERSION");
    }
    std::string head = "file      in.dot\nlayout    " + layout + "\nsize      " +
                       std::to_string(file.bytes.size()) + " bytes";
    if (needed != 0) head += ", the layout needs " + std::to_string(needed);
    head += "\nstatus    " + std::to_string(text.status) +
            (text.status == 0 ? std::string(" (command d reads the file)")
                              : " (command d: " + document["message"].get<std::string>() + ")") +
            "\n\nheader\n";
    EXPECT_EQ(listing.substr(0, head.size()), head);
    EXPECT_EQ(listing.find("\npool\n") != std::string::npos, version == 3);

    size_t at = listing.find("\nheader\n");
    ASSERT_NE(at, std::string::npos);
    for (const auto& field : document["fields"]) {
      const size_t offset = field["offset"];
      const size_t width = field["width"];
      const std::string name = field["name"];
      at = listing.find("\n  " + Hex4(offset) + " ", at);
      ASSERT_NE(at, std::string::npos) << field.dump();
      const std::string row = LineAt(listing, ++at);
      char widthText[16];
      std::snprintf(widthText, sizeof widthText, "  %5zu  ", width);
      EXPECT_EQ(row.substr(8, 9), widthText) << row;
      const std::string bytes = field["bytes"];
      EXPECT_EQ(row.substr(17, bytes.size()), bytes) << row;
      // The bytes of the file at the field, but for a text or code of the
      // old layout only up to its end.
      const std::string all = HexBytes(file.bytes, offset, width);
      if (version == 1) {
        EXPECT_EQ(all.substr(0, bytes.size()), bytes) << row;
      } else {
        EXPECT_EQ(bytes, all) << row;
      }
      // (VF_PATH of an old file without its block has no bytes.)
      EXPECT_EQ(field["present"], width == 0 || offset + width <= file.bytes.size()) << row;
      const std::string value = field["present"] ? field["value"].get<std::string>() : "(cut off)";
      EXPECT_NE(row.find("  " + name + "  "), std::string::npos) << row;
      EXPECT_NE(row.find("  " + value + "  "), std::string::npos) << row;
      EXPECT_EQ(value.find('\n'), std::string::npos) << row;
      std::string meaning = field["meaning"];
      if (!field["read"] && name != "(unused)") meaning = "(not read for this TYPE) " + meaning;
      EXPECT_TRUE(EndsWith(row, "  " + meaning)) << row;
      if (name == "(unused)") {
        EXPECT_FALSE(field["read"]);
      }
      // A field of the current layout that refers to the pool holds its
      // entry's length and offset.
      EXPECT_EQ(field.contains("pool_offset"), field.contains("pool_length")) << row;
      if (field.contains("pool_offset")) {
        EXPECT_EQ(version, 3);
        EXPECT_EQ(width, 4u);
        if (field["present"]) {
          EXPECT_EQ(field["pool_length"], WordAt(file.bytes, offset)) << row;
          EXPECT_EQ(field["pool_offset"], WordAt(file.bytes, offset + 2)) << row;
        }
      }
    }
    // Every field of the current layout whose value is a text or a code
    // sequence refers to the pool: COMMENT, ENV_NAME, INIT1.
    if (version == 3) {
      for (const auto& field : document["fields"]) {
        if (field["name"] == "COMMENT" || field["name"] == "INIT1") {
          EXPECT_TRUE(field.contains("pool_offset")) << field.dump();
        }
        if (field["name"] == "COLUMNS" || field["name"] == "TYPE") {
          EXPECT_FALSE(field.contains("pool_offset")) << field.dump();
        }
      }
    }

    for (const auto& entry : document["entries"]) {
      const size_t offset = entry["offset"];
      const size_t length = entry["length"];
      EXPECT_EQ(offset, 220 + entry["pool_offset"].get<size_t>());
      EXPECT_EQ(entry["cut"], offset + length > file.bytes.size()) << entry.dump();
      EXPECT_EQ(entry["in_pool"], entry["pool_offset"].get<size_t>() + length <= needed - 220)
          << entry.dump();
      // Some field refers to it, by the same offset and length.
      bool referred = false;
      for (const auto& field : document["fields"]) {
        referred = referred || (field.value("pool_offset", size_t{0}) == entry["pool_offset"] &&
                                field.value("pool_length", size_t{0}) == length &&
                                field["name"] == entry["fields"][0]);
      }
      EXPECT_TRUE(referred) << entry.dump();
      char prefix[32];
      std::snprintf(prefix, sizeof prefix, "\n  %s  %6zu  ", Hex4(offset).c_str(), length);
      at = listing.find(prefix, at);
      ASSERT_NE(at, std::string::npos) << entry.dump();
      const std::string row = LineAt(listing, ++at);
      std::string names;
      for (const auto& name : entry["fields"])
        names += (names.empty() ? "" : " ") + name.get<std::string>();
      std::string value = entry["value"];
      if (!entry["in_pool"]) value = "(past the end of the pool)";
      if (entry["cut"]) value = "(cut off)";
      EXPECT_EQ(row.substr(18), names + "  " + value);
      const std::string bytes = entry["bytes"];
      EXPECT_EQ(bytes, entry["in_pool"] ? HexBytes(file.bytes, offset, length) : "");
      if (!bytes.empty()) {
        EXPECT_EQ(LineAt(listing, listing.find('\n', at) + 1), std::string(18, ' ') + bytes);
      }
    }
    for (const char* ranges : {"unreferenced", "overlaps"}) {
      for (const auto& range : document[ranges]) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "\n  %s  %6zu  (", Hex4(range["offset"]).c_str(),
                      range["length"].get<size_t>());
        at = listing.find(prefix, at);
        ASSERT_NE(at, std::string::npos) << range.dump();
        std::string rest = "(no field refers to these bytes)";
        if (range.contains("fields")) {
          rest = "(shared by entries of";
          for (const auto& name : range["fields"]) rest += " " + name.get<std::string>();
          rest += ")";
        }
        EXPECT_EQ(LineAt(listing, ++at).substr(18), rest);
      }
    }

    at = listing.find("\nfindings\n", at);
    ASSERT_NE(at, std::string::npos);
    if (document["findings"].empty()) {
      EXPECT_EQ(listing.substr(at), "\nfindings\n  none\n");
    }
    int number = 0;
    for (const auto& finding : document["findings"]) {
      at = listing.find("\n  " + std::to_string(++number) + ". ", at);
      ASSERT_NE(at, std::string::npos) << finding.dump();
      std::string row = "  " + std::to_string(number) + ". ";
      if (finding["offset"].is_null()) {
        row += "the file";
      } else {
        const size_t offset = finding["offset"];
        EXPECT_LE(offset, file.bytes.size());
        row += "byte " + Hex4(offset) + " (" + std::to_string(offset) + ")";
      }
      if (finding["field"] != "") row += ", field " + finding["field"].get<std::string>();
      row += ": " + (finding["status"] != 0 ? finding["message"].get<std::string>() + ", status " +
                                                  std::to_string(finding["status"].get<int>())
                                            : std::string("command d reads past it"));
      row += "\n     rule: " + finding["rule"].get<std::string>() +
             "\n     expected: " + finding["expected"].get<std::string>() +
             "; found: " + finding["found"].get<std::string>() + "\n";
      EXPECT_EQ(listing.substr(at + 1, row.size()), row);
      ++at;
    }
    if (document["status"] != 0) {
      EXPECT_EQ(document["findings"][0]["message"], document["message"]);
      EXPECT_EQ(text.standardError, "*** " + document["message"].get<std::string>() + "\n");
    } else {
      EXPECT_EQ(document["message"], "");
      for (const auto& finding : document["findings"]) EXPECT_EQ(finding["status"], 0);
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
