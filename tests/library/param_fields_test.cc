// A parameter file as data: each value read as command d writes it and as
// what it is, set as command c reads it and written back as c compiles the
// edited description, and built in code until c would compile it.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "pincomp/fields.h"
#include "pincomp/inspect.h"
#include "pincomp/pincomp.h"

namespace pincomp {
namespace {

std::string Example(const std::string& name) {
  return e2e::ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name);
}

// Tests pick an example by round number modulo the size of this list, so the order decides which
// example meets which version. dot9.txt holds a code sequence that the old layout cannot hold, so
// its conversion to the old version is refused and the loops must allow for that.
const std::vector<std::string> kExamples = {"dot9.txt", "dot24.txt", "bitmap.txt", "page.txt"};

// A failed compile is only recorded, because gtest's ASSERT macros cannot return from a function
// that has a result. The caller goes on with whatever `file` then holds.
ParamFile Compiled(const std::string& text) {
  ParamFile file;
  const Diagnostic result = Compile(text, file);
  EXPECT_TRUE(result.ok()) << result.message;
  return file;
}

// The written bytes serve as the tests' measure of equality: two files count as the same when
// these strings match.
std::string Bytes(const ParamFile& file) {
  std::string bytes;
  const Diagnostic result = WriteParamFile(file, &bytes);
  EXPECT_TRUE(result.ok()) << result.message;
  return bytes;
}

// `text` with the lines of the declaration `name` replaced by `line` (or
// `line` added at the end).
std::string WithLine(const std::string& text, const std::string& name, const std::string& line) {
  std::vector<std::string> lines;
  for (size_t begin = 0; begin < text.size();) {
    // Each piece keeps its newline. When the last line has none, `find` gives npos and the minimum
    // falls back to the last byte: in "a\nb" the pieces end at 2 and at 3, so the loop ends there.
    const size_t end = std::min(text.find('\n', begin), text.size() - 1) + 1;
    lines.push_back(text.substr(begin, end - begin));
    begin = end;
  }
  for (const DeclarationSite& site : DeclarationSites(text)) {
    if (site.name != name) continue;
    lines.erase(lines.begin() + site.line, lines.begin() + site.lastLine);
    lines[site.line - 1] = line + "\n";
    std::string joined;
    for (const std::string& each : lines) joined += each;
    return joined;
  }
  // The text has to end in a newline here, or the new declaration would run on from its last line.
  return text + line + "\n";
}

TEST(ParamFieldsTest, EveryValueIsWhatInspectShowsForItsField) {
  for (const std::string& example : kExamples) {
    for (int version : {CURRENT_DOT_VERSION, OLD_DOT_VERSION}) {
      ParamFile file = Compiled(Example(example));
      // An example that the old layout cannot hold is skipped for that version rather than counted
      // as a failure.
      if (!Convert(file, version).ok()) continue;
      const Inspection inspection = Inspect(Bytes(file));
      std::vector<FieldValue> values;
      ASSERT_TRUE(Fields(file, &values).ok());
      // Every field that d reads is one of the values, the same value.
      std::map<std::string, const FieldValue*> byName;
      // The map points into `values`, so the vector must not change while the map is in use.
      for (const FieldValue& value : values) byName[value.field] = &value;
      size_t compared = 0;
      for (const InspectField& field : inspection.fields) {
        FieldValue value;
        // Fields that the inspection lists but did not read, or whose name `Get` does not accept,
        // are left out of the comparison and of the count.
        if (!field.read || !Get(file, field.name, &value).ok()) continue;
        SCOPED_TRACE(example + " " + field.name);
        EXPECT_EQ(value.text, field.value);
        EXPECT_EQ(value.offset, field.offset);
        // This must stop the test when the name is absent, since `operator[]` below would then
        // insert a null pointer and it would be dereferenced.
        ASSERT_EQ(byName.count(field.name), 1u);
        EXPECT_EQ(byName[field.name]->bytes, value.bytes);
        ++compared;
      }
      // The loop shows that each compared field is among the values. The equal count covers the
      // other direction: a value that the inspection does not show would make `values` the larger
      // one.
      EXPECT_EQ(compared, values.size()) << example << " " << version;
    }
  }
}

TEST(ParamFieldsTest, ValuesComeAsWhatTheyAre) {
  const ParamFile file = Compiled(Example("dot9.txt"));
  struct Case {
    std::string name;
    ValueKind kind;
    long number;
    std::string text;
    std::string bytes;
  };
  // The lower-case `resolution[1]` shows that names are found in any case. Numbers are stored low
  // byte first, so 120 is 78 00, and the explicit length keeps the zero byte in the string. For
  // kinds other than NUMBER, `number` is expected to be 0 and the value is in `text` and `bytes`.
  const std::vector<Case> cases = {
      {"resolution[1]", ValueKind::NUMBER, 120, "120", std::string("\x78\x00", 2)},
      {"TYPE", ValueKind::KEYWORD, 0, "DOT", std::string(2, '\0')},
      {"PAGE_WIDTH", ValueKind::DIMENSION, 0, "8.5in", "8.5in"},
      {"ENV_NAME", ValueKind::TEXT, 0, "DOT9", "DOT9"},
      {"MAX_WIDTH[2]", ValueKind::NUMBER, 0, "0", std::string(2, '\0')},
  };
  for (const Case& c : cases) {
    FieldValue value;
    ASSERT_TRUE(Get(file, c.name, &value).ok()) << c.name;
    EXPECT_EQ(value.kind, c.kind) << c.name;
    EXPECT_EQ(value.number, c.number) << c.name;
    EXPECT_EQ(value.text, c.text) << c.name;
    EXPECT_EQ(value.bytes, c.bytes) << c.name;
  }
  FieldValue init;
  ASSERT_TRUE(Get(file, Field::INIT1, &init).ok());
  EXPECT_EQ(init.field, "INIT1");
  EXPECT_EQ(init.kind, ValueKind::CODE);
  EXPECT_FALSE(init.text.empty());
  EXPECT_EQ(init.bytes.back(), '\0');  // END
  FieldValue resolution;
  ASSERT_TRUE(Get(file, Field::RESOLUTION_2, &resolution).ok());
  EXPECT_EQ(resolution.number, 72);
}

// Two errors are kept apart. A name is unknown if no value goes by it, which includes the bare
// `RESOLUTION`, as it stands for two values, and an index past the last. It is forbidden if the
// name is known but this file's type or version has no such declaration.
TEST(ParamFieldsTest, ANameTheFileDoesNotHaveIsAnError) {
  const ParamFile dot = Compiled(Example("dot9.txt"));
  ParamFile old = Compiled(Example("dot24.txt"));
  ASSERT_TRUE(Convert(old, OLD_DOT_VERSION).ok());
  struct Case {
    const ParamFile* file;
    std::string name;
    ErrorCode code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {&dot, "NO_SUCH", ErrorCode::UNKNOWN_DECLARATION, "Unknown declaration `NO_SUCH' in line 1"},
      {&dot, "RESOLUTION", ErrorCode::UNKNOWN_DECLARATION,
       "Unknown declaration `RESOLUTION' in line 1"},
      {&dot, "RESOLUTION[3]", ErrorCode::UNKNOWN_DECLARATION,
       "Unknown declaration `RESOLUTION[3]' in line 1"},
      {&dot, "EXTENSION", ErrorCode::FORBIDDEN_DECLARATION, "Forbidden declaration: EXTENSION"},
      {&old, "POS_Y", ErrorCode::FORBIDDEN_DECLARATION, "Forbidden declaration: POS_Y"},
  };
  for (const Case& c : cases) {
    FieldValue value;
    const Diagnostic result = Get(*c.file, c.name, &value);
    EXPECT_EQ(result.code, c.code) << c.name;
    EXPECT_EQ(result.message, c.message) << c.name;
  }
}

// Random bytes of a compiled file changed: every accessor stays inside the
// file, and the first value that command d refuses is d's own error.
TEST(ParamFieldsTest, ADamagedFileGivesTheErrorsOfCommandD) {
  // The seed is fixed and mt19937 gives the same sequence everywhere, so a failing round can be
  // repeated.
  std::mt19937 random(35);
  int refused = 0;
  for (int round = 0; round < 400; ++round) {
    ParamFile source = Compiled(Example(kExamples[round % kExamples.size()]));
    // With four examples, the odd rounds fall on dot24.txt and page.txt, so these two are damaged
    // in the old version and the other two in the current one.
    if (round % 2 == 1 && !Convert(source, OLD_DOT_VERSION).ok()) continue;
    std::string bytes = Bytes(source);
    for (int flip = 0; flip < 3; ++flip) {
      // Two flips can hit the same byte, or write the value already there, so a round may change
      // fewer than three bytes or none.
      bytes[random() % bytes.size()] = static_cast<char>(random());
    }
    ParamFile file;
    // Damage that already stops the file from being read is no case for the accessors.
    if (!ReadParamFile(bytes, file).ok()) continue;
    // Command d converts a file of the old version before it writes it.
    ParamFile current = file;
    Diagnostic decompiled = Convert(current, CURRENT_DOT_VERSION);
    std::string text;
    if (decompiled.ok()) decompiled = Decompile(current, &text);
    std::vector<FieldValue> values;
    const Diagnostic fields = Fields(file, &values);
    EXPECT_EQ(fields.message, decompiled.message);
    EXPECT_EQ(fields.offset, decompiled.offset);
    EXPECT_EQ(fields.declaration, decompiled.declaration);
    refused += !fields.ok();
    // The results of the calls from here on are ignored, as either outcome is allowed on damaged
    // data; they are made to run the accessors over it. `Set` comes last because it may change the
    // file.
    std::vector<PoolEntryValue> entries;
    PoolEntries(file, &entries);
    FieldValue value;
    Get(file, "INIT1", &value);
    Set(file, "COLUMNS", "100");
  }
  // Without this the test would also pass if no damaged file had ever been refused.
  EXPECT_GT(refused, 0);
}

TEST(ParamFieldsTest, PoolEntriesListEachEntryWithTheFieldsThatReferToIt) {
  const ParamFile dot = Compiled(Example("dot9.txt"));
  std::vector<PoolEntryValue> entries;
  ASSERT_TRUE(PoolEntries(dot, &entries).ok());
  const Inspection inspection = Inspect(Bytes(dot));
  size_t next = 0;
  for (const PoolEntryValue& entry : entries) {
    // `next` is the end of the entry before, so entries must come in rising order without
    // overlapping, while gaps between them are allowed.
    EXPECT_GE(entry.offset, next);
    next = entry.offset + entry.bytes.size();
    EXPECT_FALSE(entry.fields.empty());
  }
  // Only entries that some field refers to are listed, so there may be fewer than the inspection
  // shows.
  EXPECT_LE(entries.size(), inspection.entries.size());
  EXPECT_FALSE(entries.empty());
}

// The values that random edits give: numbers, keywords, dimensions, texts,
// code sequences and expressions, right and wrong for any declaration.
const std::vector<std::string> kValues = {
    "0",       "1",     "7",    "8",         "255",      "65535",       "-1",         "70000",
    "x",       "LF",    "ff",   "SLOW",      "DOT",      "BITMAP",      "PCX",        "WORD_LH",
    "BOTTOM",  "RIGHT", "8in",  "21cm",      "",         "1.5pt",       "12",         "hello world",
    "ESC '@",  "CR LF", "FOO",  "ESC \"x\"", "REP3 NUL", "(1 + 2)",     "0 7",        "7 0",
    "180 360", "1 1",   "DEC1", "ESC 'J D1", "1 2 3",    "ESC \\\n CR", "a\nTYPE=DOT"};

TEST(ParamFieldsTest, AnEditIsWrittenAsCCompilesTheEditedDescription) {
  std::mt19937 random(3535);
  int applied = 0;
  for (int round = 0; round < 600; ++round) {
    ParamFile file = Compiled(Example(kExamples[round % kExamples.size()]));
    // The conversion is tried only in every fifth round. If it is refused, `old` is false and the
    // round goes on in the current version: round 4 takes dot9.txt and stays current, round 9
    // takes dot24.txt.
    const bool old = round % 5 == 4 && Convert(file, OLD_DOT_VERSION).ok();
    std::vector<FieldValue> values;
    ASSERT_TRUE(Fields(file, &values).ok());
    // Two edits in a row, each of one value or of a whole line.
    for (int edit = 0; edit < 2; ++edit) {
      // This refers into `values`, which is filled again at the end of each edit, so `target` must
      // not be used after that.
      const FieldValue& target = values[random() % values.size()];
      const std::string value = kValues[random() % kValues.size()];
      const bool whole = random() % 2 == 0;
      ParamFile current = file;
      if (old) {
        ASSERT_TRUE(Convert(current, CURRENT_DOT_VERSION).ok());
      }
      std::string text;
      ASSERT_TRUE(Decompile(current, &text).ok());
      std::string line = target.declaration + "=";
      if (whole) {
        line += value;
      } else {
        bool first = true;
        // An edit of one value still needs the whole line for the compiler, so the declaration's
        // other values are repeated in their order. With 120 and 72 in RESOLUTION, setting the
        // second to 7 gives `RESOLUTION=120 7`.
        for (const FieldValue& each : values) {
          if (each.declaration != target.declaration) continue;
          if (!first) line += " ";
          first = false;
          line += each.field == target.field ? value : each.text;
        }
      }
      ParamFile expected;
      Diagnostic wanted = Compile(WithLine(text, target.declaration, line), expected);
      if (wanted.ok() && old) wanted = Convert(expected, OLD_DOT_VERSION);
      // A newline in a value could smuggle in a second declaration, as "a\nTYPE=DOT" would, so it
      // must be refused even where the edited text compiles. The exception is a backslash
      // continuation in a code sequence, which is still one logical line.
      const bool oneLine = value.find('\n') == std::string::npos ||
                           (value == "ESC \\\n CR" && target.kind == ValueKind::CODE);
      const std::string before = Bytes(file);
      const Diagnostic result = Set(file, whole ? target.declaration : target.field, value);
      SCOPED_TRACE(kExamples[round % kExamples.size()] + (old ? " -o " : " ") + target.field + "=" +
                   value);
      if (!oneLine) {
        EXPECT_EQ(result.code, ErrorCode::UNEXPECTED_CHARACTERS);
      } else if (wanted.ok()) {
        ASSERT_TRUE(result.ok()) << result.message;
        EXPECT_EQ(Bytes(file), Bytes(expected));
        ++applied;
      } else {
        // The edited line's own error comes first; else that of the whole.
        ParamFile alone;
        // Compiled alone, a correct line fails merely because the other declarations are missing.
        // That code therefore means the line itself is fine and the error of the whole text
        // counts. Only codes are compared here, since the line numbers in the messages can differ.
        const Diagnostic own = Compile(line, alone);
        const ErrorCode code =
            own.code == ErrorCode::DECLARATIONS_NOT_AS_TYPE ? wanted.code : own.code;
        EXPECT_EQ(result.code, code) << result.message << " / " << wanted.message;
      }
      if (!result.ok()) {
        EXPECT_EQ(Bytes(file), before);
      }
      // The second edit must start from the values the first one left, and its line is rebuilt
      // from them.
      ASSERT_TRUE(Fields(file, &values).ok());
    }
  }
  // This makes sure that enough edits succeed for the comparison of bytes to mean something.
  EXPECT_GT(applied, 100);
}

TEST(ParamFieldsTest, AnEditHasTheMessageOfItsLineAlone) {
  ParamFile file = Compiled(Example("dot9.txt"));
  const std::string before = Bytes(file);
  struct Case {
    std::string name;
    std::string value;
    std::string message;
  };
  // The first five values are wrong in their own line, which is always numbered 1 wherever the
  // declaration stands in a description. The last two are correct lines that do not fit the rest
  // of the file, so their message names no line.
  const std::vector<Case> cases = {
      {"COLUMNS", "0", "Number out of range in line 1"},
      {"INIT1", "ESC FOO", "Unknown command (FOO) in line 1"},
      {"FF_METHOD", "NONE", "Invalid keyword `NONE' in line 1"},
      {"PAGE_WIDTH", "12", "Illegal number or unit of measure in line 1"},
      {"RESOLUTION", "120", "Number required in line 1"},
      {"TYPE", "BITMAP", "Some declarations are missing or not allowed"},
      {"EXTENSION", "pcx", "Some declarations are missing or not allowed"},
  };
  for (const Case& c : cases) {
    const Diagnostic result = Set(file, c.name, c.value);
    EXPECT_EQ(result.message, c.message) << c.name;
    EXPECT_EQ(Bytes(file), before) << c.name;
  }
  // After all the refusals the same file still takes a correct edit.
  ASSERT_TRUE(Set(file, "COLUMNS", "1000").ok());
  FieldValue columns;
  ASSERT_TRUE(Get(file, Field::COLUMNS, &columns).ok());
  EXPECT_EQ(columns.number, 1000);
}

// A file built in code: refused with c's notes until complete, then the
// bytes of compiling its description.
TEST(ParamFieldsTest, AFileBuiltInCodeIsTheCompiledDescription) {
  for (const std::string& example : kExamples) {
    const std::string text = Example(example);
    const std::vector<DeclarationSite> sites = DeclarationSites(text);
    // The description with TYPE first, as the built file's lines are.
    std::vector<std::pair<std::string, std::string>> lines;
    std::string typeValue;
    std::vector<std::string> all;
    for (size_t begin = 0; begin < text.size();) {
      const size_t end = std::min(text.find('\n', begin), text.size() - 1) + 1;
      all.push_back(text.substr(begin, end - begin));
      begin = end;
    }
    for (const DeclarationSite& site : sites) {
      std::string value;
      // The value is taken as `Set` expects it: the first line from `valueBegin` on, later lines
      // whole, joined by a bare newline. Line ends are stripped first, a carriage return included,
      // so the source's line endings do not matter.
      for (long line = site.line; line <= site.lastLine; ++line) {
        std::string piece = all[line - 1];
        if (!piece.empty() && piece.back() == '\n') piece.pop_back();
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        value += line == site.line ? piece.substr(site.valueBegin) : "\n" + piece;
      }
      // TYPE is kept apart because `NewParamFile` needs it before any other declaration can be
      // set.
      if (site.name == "TYPE") {
        typeValue = value;
      } else {
        lines.emplace_back(site.name, value);
      }
    }
    std::string description = "TYPE=" + typeValue + "\n";
    for (const auto& [name, value] : lines) description += name + "=" + value + "\n";

    ParamFile built;
    ASSERT_TRUE(NewParamFile(typeValue, &built).ok());
    // Before line `i` is set, the built file and a description of TYPE and the first `i` lines
    // must be refused with the same notes. At `i` = 0 that is TYPE alone.
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string bytes;
      const Diagnostic written = WriteParamFile(built, &bytes);
      ParamFile partial;
      std::string so_far = "TYPE=" + typeValue + "\n";
      for (size_t j = 0; j < i; ++j) so_far += lines[j].first + "=" + lines[j].second + "\n";
      const Diagnostic compiled = Compile(so_far, partial);
      if (compiled.ok()) break;
      EXPECT_TRUE(IsIncomplete(built));
      EXPECT_EQ(written.code, ErrorCode::DECLARATIONS_NOT_AS_TYPE);
      EXPECT_EQ(written.notes, compiled.notes) << example << " after " << i;
      ASSERT_TRUE(Set(built, lines[i].first, lines[i].second).ok()) << lines[i].first;
    }
    EXPECT_FALSE(IsIncomplete(built)) << example;
    EXPECT_EQ(Bytes(built), Bytes(Compiled(description))) << example;
  }
}

TEST(ParamFieldsTest, ABuiltFileRefusesWhatItsTypeForbidsAndReadsWhatIsSet) {
  ParamFile built;
  EXPECT_EQ(NewParamFile("PRINTER", &built).message, "Invalid keyword `PRINTER' in line 1");
  ASSERT_TRUE(NewParamFile("dot", &built).ok());
  EXPECT_EQ(Set(built, "EXTENSION", "pcx").message, "Forbidden declaration: EXTENSION");
  FieldValue value;
  EXPECT_EQ(Get(built, "INIT1", &value).message, "Missing declaration: INIT1");
  // The other values of a declaration not yet set are 0, as c checks them.
  EXPECT_EQ(Set(built, "RESOLUTION[2]", "72").message, "Number out of range in line 1");
  ASSERT_TRUE(Set(built, "RESOLUTION", "180 180").ok());
  ASSERT_TRUE(Set(built, "RESOLUTION[2]", "72").ok());
  ASSERT_TRUE(Get(built, Field::RESOLUTION_2, &value).ok());
  EXPECT_EQ(value.number, 72);
  // Unlike INIT1 above, an unset COMMENT is no error and reads as empty text.
  ASSERT_TRUE(Get(built, "COMMENT", &value).ok());
  EXPECT_EQ(value.text, "");
  std::string text;
  EXPECT_EQ(Decompile(built, &text).code, ErrorCode::DECLARATIONS_NOT_AS_TYPE);
  EXPECT_EQ(Convert(built, OLD_DOT_VERSION).code, ErrorCode::DECLARATIONS_NOT_AS_TYPE);
}

}  // namespace
}  // namespace pincomp
