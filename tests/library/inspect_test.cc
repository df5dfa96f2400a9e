// The inspector against command d: a table of files damaged in one place
// for each fault that d reports, whose first finding must name the changed
// byte and d's message; and every cut and many bit flips of a small file of
// each version, on which the inspector must never fail (the sanitizers
// watch), must give d's status, and must name d's fault first, located.
#include "pincomp/inspect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "pincomp/pincomp.h"

namespace pincomp {
namespace {

std::string Example(const std::string& name) {
  return e2e::ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name);
}

// The bytes of the example `name` compiled, in the layout of `version`.
std::string Compiled(const std::string& name, int version) {
  ParamFile file;
  EXPECT_TRUE(Compile(Example(name), file).ok());
  EXPECT_TRUE(Convert(file, version).ok());
  std::string bytes;
  EXPECT_TRUE(WriteParamFile(file, &bytes).ok());
  return bytes;
}

// What command d gives for `bytes`: read, converted into the current
// layout and decompiled, as the program does.
Diagnostic Decompiled(const std::string& bytes, const Names& names) {
  ParamFile file;
  Diagnostic result = ReadParamFile(bytes, file, names);
  if (result.ok()) result = Convert(file, 3);
  std::string text;
  if (result.ok()) result = Decompile(file, &text, names);
  return result;
}

const InspectField& FieldNamed(const Inspection& inspection, const std::string& name) {
  for (const InspectField& field : inspection.fields) {
    if (field.name == name) return field;
  }
  ADD_FAILURE() << "no field " << name;
  return inspection.fields.front();
}

// Where a damage goes: the byte `at` of the field `field` (of its pool
// entry with `inEntry`), or of the file when `field` is empty.
struct Damage {
  std::string label;
  int version;
  std::string field;
  bool inEntry;
  size_t at;
  std::function<void(std::string& bytes, size_t at)> change;
  std::string message;  // d's
  int status;
  // The finding's rule (how it begins), what it expects and what it found.
  std::string rule;
  std::string expected;
  std::string found;
  size_t reported = 0;  // how far after `at` the finding lies: 0 for the byte itself
};

void SetByte(std::string& bytes, size_t at, int value) {
  bytes[at] = static_cast<char>(value);
}

// One damaged file for each fault that command d reports, made from an
// example by changing bytes; the first finding names the byte changed and
// d's own message and status.
TEST(InspectTest, FirstFindingNamesTheChangedByteAndDsCase) {
  const std::string current = Compiled("dot9.txt", 3);
  const std::string old = Compiled("dot24.txt", 1);
  const Inspection currentClean = Inspect(current);
  const Inspection oldClean = Inspect(old);
  ASSERT_TRUE(currentClean.findings.empty());
  ASSERT_TRUE(oldClean.findings.empty());
  const auto set = [](int value) {
    return [value](std::string& bytes, size_t at) { SetByte(bytes, at, value); };
  };
  const std::vector<Damage> damages = {
      {"the magic", 3, "", false, 2, set('X'), "Invalid DOT file header", 205,
       "a parameter file begins with the", "44 4F 54 00", "44 4F 58 00"},
      {"the version", 3, "", false, 4, set(2), "Unsupported DOT file version", 205,
       "the version is 3 or 1", "3 or 1", "2"},
      {"a cut header", 3, "", false, 100, [](std::string& b, size_t at) { b.resize(at); },
       "Cannot read input file `in.dot'", 204, "the file holds every byte that", "426 bytes",
       "100 bytes"},
      {"a cut pool", 3, "", false, 300, [](std::string& b, size_t at) { b.resize(at); },
       "Cannot read input file `in.dot'", 204, "the file holds every byte that", "426 bytes",
       "300 bytes"},
      {"a cut old header", 1, "", false, 1000, [](std::string& b, size_t at) { b.resize(at); },
       "Cannot read input file `in.dot'", 204, "the file holds every byte that", "1916 bytes",
       "1000 bytes"},
      {"a TYPE of no printer (case 2)", 3, "TYPE", false, 0, set(3), "Invalid DOT file (case 2)",
       205, "TYPE is DOT (0), BITMAP (1)", "0, 1 or 2", "3"},
      {"an entry past the pool (case 2)", 3, "LOG_NAME", false, 2, set(0xF0),
       "Invalid DOT file (case 2)", 205, "a field's entry lies inside the",
       "an entry that ends by byte 206 of the pool", "9 bytes from byte 240, to byte 249"},
      {"a length past the pool (case 2)", 3, "FONT_PATH", false, 0, set(0xF0),
       "Invalid DOT file (case 2)", 205, "a field's entry lies inside the",
       "an entry that ends by byte 206 of the pool", "240 bytes from byte 70, to byte 310"},
      {"a text without its zero byte (case 2)", 3, "ENV_NAME", true, 4, set('!'),
       "Invalid DOT file (case 2)", 205, "a text ends in a zero", "a zero byte in the entry",
       "none in 5 bytes, the last 21"},
      {"a byte that begins no item (case 1)", 3, "EXIT", true, 0, set(0xEE),
       "Invalid DOT file (case 1)", 205, "each item of a code sequence", "an item's opcode, or END",
       "EE"},
      {"a byte after the first item that begins none (case 1)", 3, "EXIT", true, 2, set(0xEE),
       "Invalid DOT file (case 1)", 205, "each item of a code sequence", "an item's opcode, or END",
       "EE"},
      {"a byte after two items that begins none (case 1)", 3, "LINE_FEED", true, 4, set(0xEE),
       "Invalid DOT file (case 1)", 205, "each item of a code sequence", "an item's opcode, or END",
       "EE"},
      {"a sequence cut before its END (case 1)", 3, "EXIT", false, 0, set(4),  // its length
       "Invalid DOT file (case 1)", 205, "each item of a code sequence", "an item's opcode, or END",
       "the end of the entry", 0x16D - 0x80},  // found at the end of its entry
      {"a parameter without a name (case 3)", 3, "INIT2", true, 5, set(0x7F),
       "Invalid DOT file (case 3)", 205, "a parameter operand names one of",
       "a parameter number that has a name", "7F"},
      {"a byte that stands in no expression (case 4)", 3, "INIT2", true, 10, set(0xEE),
       "Invalid DOT file (case 4)", 205, "an expression holds pushes and operators",
       "a push, an operator with its operands, an output or END", "EE"},
      {"an old code byte that is no opcode (case 6)", 1, "EXIT", false, 0, set(0xEE),
       "Invalid DOT file (case 6)", 205, "each instruction of an old code", "an old opcode, or END",
       "EE"},
      {"an old position reference in a field without a position", 1, "EXIT", false, 0,
       [](std::string& b, size_t at) {
         b[at] = 0x10;  // BYTE of the line feed's position
         b[at + 1] = 0;
       },
       "Internal error 7", 254, "a position reference stands only",
       "no position reference in this field", "10"},
      {"an old sequence that converts but does not print (case 3)", 1, "EXIT", false, 0,
       [](std::string& b, size_t at) {
         const char code[] = {0x40, 0x7F, 0x70, 0};  // BYTE of a parameter without a name
         std::copy(code, code + 4, b.begin() + static_cast<long>(at));
       },
       "Invalid DOT file (case 3)", 205, "the converted code sequence prints",
       "a sequence that command d can write", "one that it cannot"},
      {"an old sequence without its END (case 6)", 1, "GRAPH_END", false, 0,
       [](std::string& b, size_t at) {
         for (size_t i = 0; i < 128; i += 2) {
           b[at + i] = static_cast<char>(0x81);  // a literal with its byte
           b[at + i + 1] = 'x';
         }
       },
       "Invalid DOT file (case 6)", 205, "each instruction of an old code", "an old opcode, or END",
       "the end of the field", 128},  // found at the end of the field
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.label);
    std::string bytes = damage.version == 3 ? current : old;
    size_t at = damage.at;
    if (!damage.field.empty()) {
      const InspectField& field =
          FieldNamed(damage.version == 3 ? currentClean : oldClean, damage.field);
      at += damage.inEntry ? 220 + field.poolOffset : field.offset;
    }
    damage.change(bytes, at);
    const Names names{"in.dot", "-"};
    const Inspection inspection = Inspect(bytes, names);
    const Diagnostic d = Decompiled(bytes, names);
    EXPECT_EQ(d.message, damage.message);
    EXPECT_EQ(d.status, damage.status);
    EXPECT_EQ(inspection.verdict.status, d.status);
    ASSERT_FALSE(inspection.findings.empty());
    const InspectFinding& first = inspection.findings.front();
    EXPECT_EQ(first.message, d.message);
    EXPECT_EQ(first.status, d.status);
    EXPECT_EQ(first.offset, static_cast<long>(at + damage.reported));
    EXPECT_EQ(first.rule.substr(0, damage.rule.size()), damage.rule);
    EXPECT_EQ(first.expected, damage.expected);
    EXPECT_EQ(first.found, damage.found);
  }
}

// Checks one damaged file against command d.
void ExpectAgreesWithD(const std::string& bytes, const std::string& label) {
  SCOPED_TRACE(label);
  const Names names{"in.dot", "-"};
  const Inspection inspection = Inspect(bytes, names);
  const Diagnostic d = Decompiled(bytes, names);
  ASSERT_EQ(inspection.verdict.status, d.status);
  ASSERT_EQ(inspection.size, bytes.size());
  if (d.ok()) {
    for (const InspectFinding& finding : inspection.findings) EXPECT_EQ(finding.status, 0);
    return;
  }
  ASSERT_FALSE(inspection.findings.empty());
  const InspectFinding& first = inspection.findings.front();
  EXPECT_EQ(first.message, d.message);
  EXPECT_EQ(first.status, d.status);
  // Found by the field checks themselves, not put there from d's verdict.
  EXPECT_GE(first.offset, 0);
  EXPECT_LE(static_cast<size_t>(first.offset), bytes.size());
}

// Every cut of a file of each version, and bits flipped in every byte.
TEST(InspectTest, AgreesWithDOnEveryCutAndBitFlip) {
  for (const int version : {3, 1}) {
    const std::string file = Compiled(version == 3 ? "dot9.txt" : "dot24.txt", version);
    for (size_t size = 0; size < file.size(); ++size) {
      ExpectAgreesWithD(file.substr(0, size), "cut at " + std::to_string(size));
      if (HasFatalFailure()) return;
    }
    for (size_t byte = 0; byte < file.size(); ++byte) {
      // Every bit of the current file; one of each byte of the larger old one.
      for (int bit = version == 3 ? 0 : static_cast<int>(byte % 8); bit < 8;
           bit += version == 3 ? 1 : 8) {
        std::string flipped = file;
        flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
        ExpectAgreesWithD(flipped, "bit " + std::to_string(bit) + " of " + std::to_string(byte));
        if (HasFatalFailure()) return;
      }
    }
  }
}

// A reader that hands the bytes over in pieces of `piece`, and fails once
// `failAt` bytes are read (never with npos).
class PieceReader : public Reader {
 public:
  PieceReader(std::string bytes, size_t piece, size_t failAt = std::string::npos)
      : bytes_(std::move(bytes)), piece_(piece), failAt_(failAt) {}
  long Read(void* buffer, size_t size) override {
    if (taken_ >= failAt_) return -1;
    const size_t count = std::min({size, piece_, bytes_.size() - taken_});
    std::memcpy(buffer, bytes_.data() + taken_, count);
    taken_ += count;
    return static_cast<long>(count);
  }

 private:
  std::string bytes_;
  size_t piece_;
  size_t failAt_;
  size_t taken_ = 0;
};

std::string Listed(const Inspection& inspection) {
  std::string text = std::to_string(inspection.version) + " " + inspection.layout + " " +
                     std::to_string(inspection.size) + " " + std::to_string(inspection.needed) +
                     " " + inspection.verdict.message + "\n";
  for (const InspectField& field : inspection.fields) {
    text += field.name + " " + field.bytes + " " + field.value + "\n";
  }
  for (const InspectFinding& finding : inspection.findings) {
    text += std::to_string(finding.offset) + " " + finding.rule + " " + finding.message + "\n";
  }
  return text;
}

// Read from a reader, the file is inspected whole however the reads
// divide it; a read that fails is command d's failed read, at the byte
// where it failed.
TEST(InspectTest, ReadsAReaderToItsEndOrItsFailure) {
  const Names names{"in.dot", "-"};
  for (const int version : {3, 1}) {
    const std::string file = Compiled(version == 3 ? "dot9.txt" : "dot24.txt", version);
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{4096}, file.size()}) {
      SCOPED_TRACE(piece);
      PieceReader whole(file, piece);
      EXPECT_EQ(Listed(Inspect(whole, names)), Listed(Inspect(file, names)));
    }
    PieceReader failing(file, 100, 300);
    const Inspection failed = Inspect(failing, names);
    EXPECT_EQ(failed.size, 300u);
    EXPECT_EQ(failed.verdict.status, 204);
    EXPECT_EQ(failed.verdict.message, "Cannot read input file `in.dot'");
    ASSERT_EQ(failed.findings.size(), 1u);
    EXPECT_EQ(failed.findings[0].offset, 300);
    EXPECT_EQ(failed.findings[0].status, 204);
    EXPECT_EQ(failed.findings[0].message, failed.verdict.message);
  }
}

}  // namespace
}  // namespace pincomp
