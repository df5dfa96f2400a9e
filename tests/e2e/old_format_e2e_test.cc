// The old format (version 1) through the real binary: -c -o, command r in
// every direction, the limits of the old fields, the refusals, damaged
// files, and the shipped examples taken to the old format and back.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "code_bytes.h"
#include "dot_image.h"
#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

using enum Opcode;
using Bytes = testing::CodeBytes;
using testing::DotImage;
using testing::OldDotImage;
using Lines = std::vector<std::string>;

// Reads a 16-bit word stored low byte first, so the bytes 0x2C 0x01 give 300. The casts matter
// where char is signed: without them a byte from 0x80 up would be sign-extended and spoil the
// result. The caller must make sure that both bytes lie inside the string.
unsigned WordAt(const std::string& bytes, size_t offset) {
  return static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1])
                                                         << 8;
}

std::string Text(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The whole of standard error for a refused run: with -q the tests expect this one line and
// nothing around it.
std::string Message(const std::string& message) {
  return "*** " + message + "\n";
}

// A small TYPE DOT description whose every code sequence the old format
// holds.
const Lines kTiny = {
    "COMMENT=tiny printer",
    "ENV_NAME=tiny",
    "LOG_NAME=t.log",
    "FONT_PATH=fonts",
    "PAGE_WIDTH=8in",
    "PAGE_HEIGHT=11in",
    "RESOLUTION=120 72",
    "COLUMNS=960",
    "ONE_LINE_FEED=8",
    "BLANK_WIDTH=12",
    "METHOD=1 1",
    "MAX_WIDTH=960",
    "PINS=7 0",
    "MAX_LF=85",
    "FF_METHOD=FF",
    "S_OPTION=SLOW",
    "INIT1=ESC '@",
    "INIT2=L*2+1",
    "EXIT=",
    "GRAPH_MODE=ESC '* 1 LH+0",
    "GRAPH_END=",
    "LINE_FEED=ESC 'J H-1",
    "FORM_FEED=FF",
    "POS_X=D3+0",
};

// kTiny with each change: a line replaces the line of the same name, or is
// added at the end.
std::string Tiny(const Lines& changes = {}) {
  // Works on a copy, so kTiny stays the same for each case.
  Lines lines = kTiny;
  for (const std::string& change : changes) {
    // The name is taken with its '=', so that it matches a whole name and not the beginning of a
    // longer one. A change must contain '=': without one, find gives npos, npos + 1 wraps to 0,
    // and the empty name would match and replace every line.
    std::string name = change.substr(0, change.find('=') + 1);
    bool found = false;
    for (std::string& line : lines) {
      if (line.compare(0, name.size(), name) == 0) {
        line = change;
        found = true;
      }
    }
    // A name that kTiny lacks ends up here; the tests add VF_PATH this way.
    if (!found) lines.push_back(change);
  }
  return Text(lines);
}

// The old file that Tiny() without changes must compile to, kept in step with kTiny by hand: a
// changed line there needs its field changed here and in TinyCurrent(). Tests set further fields
// on the returned image for their own variations.
OldDotImage TinyOld() {
  OldDotImage image;
  // The description says "tiny", but the name is stored in upper case.
  image.Field(OldField::COMMENT, "tiny printer").Field(OldField::ENV_NAME, "TINY");
  image.Field(OldField::LOG_NAME, "t.log").Field(OldField::FONT_PATH, "fonts");
  image.Field(OldField::PAGE_WIDTH, "8in").Field(OldField::PAGE_HEIGHT, "11in");
  image.Word(OldField::RESOLUTION_1, 120).Word(OldField::RESOLUTION_2, 72);
  image.Word(OldField::COLUMNS, 960).Word(OldField::ONE_LINE_FEED, 8);
  image.Word(OldField::BLANK_WIDTH, 12).Word(OldField::METHOD_1, 1).Word(OldField::METHOD_2, 1);
  image.Word(OldField::MAX_WIDTH_1, 960).Word(OldField::PINS_1, 7).Word(OldField::MAX_LF, 85);
  // The keywords are stored as numbers: FF of FF_METHOD as 2 and SLOW of S_OPTION as 1.
  image.Word(OldField::FF_METHOD, 2).Word(OldField::S_OPTION, 1);
  image.Code(OldField::INIT1, {LIT_NAMED, 27, LIT_QUOTED, '@'});
  // L*2+1 becomes two instructions: the factor 2 comes first, then the L reference with its offset
  // 1.
  image.Code(OldField::INIT2, {OLD_FACTOR, 2, OLD_L, 1});
  // LH+0 keeps its offset as a two-byte operand even when it is 0, whereas L and H have an operand
  // of one byte.
  image.Code(OldField::GRAPH_MODE, {LIT_NAMED, 27, LIT_QUOTED, '*', LIT_DEC, 1, OLD_LH, 0, 0});
  // H-1 stores its offset as a signed byte, so -1 is 0xFF.
  image.Code(OldField::LINE_FEED, {LIT_NAMED, 27, LIT_QUOTED, 'J', OLD_H, 0xFF});
  image.Code(OldField::FORM_FEED, {LIT_NAMED, 12});
  image.Code(OldField::POS_X, {OLD_DEC, 3, 0, 0});
  return image;
}

// Compares whole files, so that a change anywhere in the old layout shows up. The cases also put
// -c and -o in either order and cover both ways to name the output: tiny.txt without a second name
// gives tiny.dot, and "out" gives out.dot. An empty VF_PATH must yield the same bytes as none at
// all.
TEST(OldFormatE2eTest, CompileWithOldFormatWritesTheOldLayout) {
  RunCases({
      {.label = "without VF_PATH: 1916 bytes",
       .args = {"-q", "-c", "-o", "tiny.txt"},
       .files = {{"tiny.txt", Tiny()}},
       .filesAfter = {{"tiny.dot", TinyOld().Bytes()}}},
      {.label = "with VF_PATH: the block follows",
       .args = {"-q", "-o", "-c", "tiny.txt", "out"},
       .files = {{"tiny.txt", Tiny({"VF_PATH=vf/path"})}},
       .filesAfter = {{"out.dot", TinyOld().Field(OldField::VF_PATH, "vf/path").Bytes(2)}}},
      {.label = "an empty VF_PATH: no block",
       .args = {"-q", "-o", "-c", "tiny.txt", "out"},
       .files = {{"tiny.txt", Tiny({"VF_PATH="})}},
       .filesAfter = {{"out.dot", TinyOld().Bytes()}}},
  });
}

// Tests each limit from both sides where it can: the longest value that fits is compared byte for
// byte, and the next longer one must be refused. A text that is too long and code that is too long
// have different messages, and the last case breaks both limits at once to fix which one is
// reported.
TEST(OldFormatE2eTest, TheOldFieldsBoundTextsAndCode) {
  std::string env31(31, 'E');
  // Each " 1" in the source compiles to two bytes, LIT_DEC and 1. With one more literal there are
  // 63, which take 126 bytes and with END 127. Adding "a" to the 62 instead takes 124 + 3 + 1 =
  // 128 bytes, as a string has an opcode and a length before its text; that is already refused,
  // although it equals the size of the field.
  std::string literals62, old63;
  for (int i = 0; i < 62; ++i) literals62 += " 1";
  for (int i = 0; i < 63; ++i) old63 += Bytes{LIT_DEC, 1}.Text();
  const std::string tooLong = Message("An argumuent is too long for the old DOT format");
  const std::string codeTooLong = Message("Code sequence too long for converting to old format");
  // A description that `pincomp -q -c -o in.txt out` refuses with `message`.
  struct Refusal {
    std::string label;
    std::string description;
    std::string message;
  };
  // Builds the case of a refused compile. The nullopt for out.dot demands that no output file is
  // left behind, not even an empty one.
  auto refused = [](const Refusal& refusal) {
    return Case{.label = refusal.label,
                .args = {"-q", "-c", "-o", "in.txt", "out"},
                .files = {{"in.txt", refusal.description}},
                .status = 3,
                .standardError = refusal.message,
                .filesAfter = {{"out.dot", std::nullopt}}};
  };
  RunCases({
      {.label = "ENV_NAME of 31 characters",
       .args = {"-q", "-c", "-o", "in.txt", "out"},
       .files = {{"in.txt", Tiny({"ENV_NAME=" + env31})}},
       .filesAfter = {{"out.dot", TinyOld().Field(OldField::ENV_NAME, env31).Bytes()}}},
      refused({.label = "ENV_NAME of 32 characters",
               .description = Tiny({"ENV_NAME=" + env31 + "E"}),
               .message = tooLong}),
      refused({.label = "COMMENT of 256 characters",
               .description = Tiny({"COMMENT=" + std::string(256, 'c')}),
               .message = tooLong}),
      {.label = "63 one-byte literals and END fill 127 bytes",
       .args = {"-q", "-c", "-o", "in.txt", "out"},
       .files = {{"in.txt", Tiny({"EXIT=" + literals62 + " 1"})}},
       .filesAfter = {{"out.dot", TinyOld().Field(OldField::EXIT, old63).Bytes()}}},
      refused({.label = "64 one-byte literals are too many",
               .description = Tiny({"EXIT=" + literals62 + " 1 2"}),
               .message = codeTooLong}),
      refused({.label = "128 bytes with END are too many",
               .description = Tiny({"EXIT=" + literals62 + " \"a\""}),
               .message = codeTooLong}),
      refused(
          {.label = "the text is reported before the code",
           .description = Tiny({"EXIT=" + literals62 + " 1 2", "VF_PATH=" + std::string(256, 'v')}),
           .message = tooLong}),
  });
}

// Each line compiles to code that has no old instruction. The last one shows why an offset of H
// must fit its signed byte: H sends the high byte of the sum, so 128 cannot be taken for -128. For
// the value 200, 200+128 gives the high byte 1, but 200-128 gives 0.
TEST(OldFormatE2eTest, CodeTheOldFormatCannotExpressIsRefusedBeforeAnyOutput) {
  const std::string refused = Message("Code sequence cannot be converted to old format");
  struct {
    const char* label;
    std::string line;
  } cases[] = {
      {.label = "REP", .line = "INIT1=REP2 'a"},
      {.label = "an expression", .line = "POS_X=WORD_LH (POS_X / 2)"},
      {.label = "another parameter", .line = "INIT2=BYTE (RES_X)"},
      {.label = "a long output", .line = "POS_X=LONG_LH (POS_X)"},
      {.label = "a reference to the implicit parameter in a field without one",
       .line = "EXIT=BYTE (ONE_LF)"},
      {.label = "H with an offset beyond a signed byte", .line = "LINE_FEED=H+128"},
  };
  std::vector<Case> runs;
  for (const auto& c : cases) {
    // The output file exists before the run and must keep its content. This proves more than its
    // absence would: a compiler that opened the file before it checked the code would already have
    // truncated it.
    runs.push_back({.label = c.label,
                    .args = {"-q", "-c", "-o", "in.txt", "out"},
                    .files = {{"in.txt", Tiny({c.line})}, {"out.dot", "kept as it was"}},
                    .status = 205,
                    .standardError = refused,
                    .filesAfter = {{"out.dot", "kept as it was"}}});
  }
  RunCases(runs);
}

// What TinyOld() converts to: the texts in the old field map's order, then
// the code sequences.
std::string TinyCurrent(const std::string& vfPath = "") {
  // Describes the same printer as TinyOld(), so both must change together. The path is a parameter
  // because the old format holds VF_PATH in a block of its own after the fields, while here it is
  // one more text.
  DotImage image;
  image.Word(DotField::RESOLUTION_1, 120).Word(DotField::RESOLUTION_2, 72);
  image.Word(DotField::COLUMNS, 960).Word(DotField::ONE_LINE_FEED, 8);
  image.Word(DotField::BLANK_WIDTH, 12).Word(DotField::METHOD_1, 1).Word(DotField::METHOD_2, 1);
  image.Word(DotField::MAX_WIDTH_1, 960).Word(DotField::PINS_1, 7).Word(DotField::MAX_LF, 85);
  image.Word(DotField::FF_METHOD, 2).Word(DotField::S_OPTION, 1);
  // The order of these calls belongs to the expected bytes, and the empty entries are part of it
  // too. The references turn into expressions: L with factor 2 and offset 1 multiplies the
  // parameter by 2 and adds 1, so 8 is sent as 17. H with 0xFF subtracts 1 and shifts right by 8,
  // so 513 is sent as 2. LH and D3 with an offset of 0 send the bare parameter, without an
  // addition.
  image.Text(DotField::COMMENT, "tiny printer")
      .Text(DotField::ENV_NAME, "TINY")
      .Text(DotField::LOG_NAME, "t.log")
      .Text(DotField::FONT_PATH, "fonts")
      .Text(DotField::VF_PATH, vfPath)
      .Text(DotField::PAGE_WIDTH, "8in")
      .Text(DotField::PAGE_HEIGHT, "11in")
      .Text(DotField::FORM_LENGTH, "")
      .Code(DotField::INIT1, Bytes{LIT_NAMED, 27, LIT_QUOTED, '@'})
      .Code(DotField::INIT2, Bytes{PUSH_PARAM, 5, PUSH_B_DEC, 2, MUL, PUSH_B_DEC, 1, ADD, OUT_BYTE})
      .Code(DotField::EXIT, "")
      .Code(DotField::GRAPH_MODE,
            Bytes{LIT_NAMED, 27, LIT_QUOTED, '*', LIT_DEC, 1, PUSH_PARAM, 8, OUT_WORD_LH})
      .Code(DotField::GRAPH_END, "")
      .Code(DotField::LINE_FEED, Bytes{LIT_NAMED, 27, LIT_QUOTED, 'J', PUSH_PARAM, 9, PUSH_B_DEC, 1,
                                       SUB, PUSH_B_DEC, 8, SHR, OUT_BYTE})
      .Code(DotField::FORM_FEED, Bytes{LIT_NAMED, 12})
      .Code(DotField::POS_X, Bytes{PUSH_PARAM, 10, OUT_DEC, 3});
  return image.Bytes();
}

// Covers both directions of command r, with -o choosing version 1 and its absence version 3.
// Expected files are compared byte for byte, so the order of the pool and the content of unused
// bytes count as well. The first case also lists in.dot afterwards, to show that the input is not
// modified.
TEST(OldFormatE2eTest, ConvertTakesAFileToTheVersionThatTheOptionSelects) {
  // Bytes that belong to no field are overwritten in a valid old file, and the output must still
  // equal that of the clean one. Each replacement has the length of what it replaces; otherwise
  // the fields behind it would move.
  std::string withReserved = TinyOld().Bytes();
  withReserved.replace(859, 1, "\x11");
  withReserved.replace(882, 4, "\x22\x33\x44\x55");
  // A version-3 file with fields that the old format lacks and reserved
  // bytes set: none of them survive. Fields without a value become an empty
  // text and END alone.
  std::string current =
      DotImage()
          .Word(DotField::TYPE, 1)
          .Word(DotField::VMU, 2)
          .Word(DotField::COMPRESS, 1)
          .Word(DotField::RESOLUTION_1, 300)
          .Word(DotField::MAX_LF, 9)
          .Word(DotField::S_OPTION, 2)
          .Text(DotField::ENV_NAME, "ENV")
          .Code(DotField::INIT1, Bytes{PUSH_PARAM, 5, PUSH_W_DEC, 0x2C, 0x01, ADD, OUT_WORD_HL})
          .Text(DotField::EXTENSION, "bmp")
          .Code(DotField::POS_Y, Bytes{REP, 3})
          .Code(DotField::POS_X, Bytes{LIT_STRING, 2, 'x', 'y'})
          .Bytes();
  current.replace(62, 14, std::string(14, '\x66'));
  current.replace(192, 28, std::string(28, '\x11'));
  // What is left of the version-3 file above. The REP in its POS_Y does no harm, because the old
  // format has no POS_Y and that code needs no conversion; in INIT1 the same opcode ends the run.
  // The addition in INIT1 folds into one OLD_HL instruction, whose operand takes over the bytes
  // 0x2C 0x01 unchanged.
  std::string old = OldDotImage()
                        .Field(OldField::ENV_NAME, "ENV")
                        .Word(OldField::RESOLUTION_1, 300)
                        .Word(OldField::MAX_LF, 9)
                        .Word(OldField::S_OPTION, 2)
                        .Code(OldField::INIT1, {OLD_HL, 0x2C, 0x01})
                        .Code(OldField::POS_X, {LIT_STRING, 2, 'x', 'y'})
                        .Bytes();
  // The argument 2 is the block count. The tests pass it with a VF_PATH, and once without one,
  // where the file has an empty block and must convert as if it had no block.
  std::string withVfPath = TinyOld().Field(OldField::VF_PATH, "vf/path").Bytes(2);
  RunCases({
      {.label = "version 1 to version 3",
       .args = {"-q", "-r", "in", "out"},
       .files = {{"in.dot", withReserved}},
       .filesAfter = {{"out.dot", TinyCurrent()}, {"in.dot", withReserved}}},
      {.label = "version 1 with its VF_PATH block to version 3",
       .args = {"-q", "-r", "in", "out"},
       .files = {{"in.dot", withVfPath}},
       .filesAfter = {{"out.dot", TinyCurrent("vf/path")}}},
      {.label = "version 1 with a block count of 2 and an empty block",
       .args = {"-q", "-r", "in", "out"},
       .files = {{"in.dot", TinyOld().Bytes(2)}},
       .filesAfter = {{"out.dot", TinyCurrent()}}},
      {.label = "version 3 to version 1",
       .args = {"-q", "-o", "-r", "in", "out"},
       .files = {{"in.dot", current}},
       .filesAfter = {{"out.dot", old}}},
      {.label = "a converted version-3 file gives back its old file",
       .args = {"-q", "-o", "-r", "in", "out"},
       .files = {{"in.dot", TinyCurrent("vf/path")}},
       .filesAfter = {{"out.dot", withVfPath}}},
  });
}

// Runs without -o read a version-1 file and those with -o a version-3 file. The status tells the
// kinds of failure apart: 205 for damaged files and code that cannot be converted, 3 for a text
// that is too long, and 254 for an old reference in a field without a parameter. In each case no
// output file may appear.
TEST(OldFormatE2eTest, DamagedOrUnconvertibleFilesEndTheConversionBeforeAnyOutput) {
  Bytes full;  // 64 literals fill the 128 bytes of a field: no END
  for (int i = 0; i < 64; ++i) full.Add({LIT_DEC, 1});
  // The first 126 bytes are 63 whole literals, so LIT_STRING and its length 5 take the last two
  // bytes, 126 and 127. The five characters would lie beyond the field, and a reader that does not
  // check the length would run into whatever follows.
  std::string pastTheField = full.Text().substr(0, 126) + Bytes{LIT_STRING, 5}.Text();
  // Stores INIT1 through Entry, and the callers spell out END themselves. That lets one case leave
  // it out and stop at a LIT_STRING that lacks even its length.
  auto current = [](const std::string& init1) {
    return DotImage().Text(DotField::ENV_NAME, "E").Entry(DotField::INIT1, init1).Bytes();
  };
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string file;
    int status;
    std::string message;
  } cases[] = {
      {.label = "an old field with a byte that is no opcode",
       .args = {"-r"},
       .file = TinyOld().Code(OldField::INIT1, {LIT_DEC, 1, 0x02}).Bytes(),
       .status = 205,
       .message = "Invalid DOT file (case 6)"},
      {.label = "an old field without END",
       .args = {"-r"},
       .file = TinyOld().Code(OldField::INIT2, full).Bytes(),
       .status = 205,
       .message = "Invalid DOT file (case 6)"},
      {.label = "an old instruction past its field",
       .args = {"-r"},
       .file = TinyOld().Field(OldField::POS_X, pastTheField).Bytes(),
       .status = 205,
       .message = "Invalid DOT file (case 6)"},
      {.label = "an old reference where the field has no parameter",
       .args = {"-r"},
       .file = TinyOld().Code(OldField::EXIT, {OLD_L, 0}).Bytes(),
       .status = 254,
       .message = "Internal error 7"},
      {.label = "REP",
       .args = {"-o", "-r"},
       .file = current(Bytes{REP, 1, END}.Text()),
       .status = 205,
       .message = "Code sequence cannot be converted to old format"},
      {.label = "an operator at item level",
       .args = {"-o", "-r"},
       .file = current(Bytes{ADD, END}.Text()),
       .status = 205,
       .message = "Invalid DOT file (case 7)"},
      {.label = "code past the end of its pool entry",
       .args = {"-o", "-r"},
       .file = current(Bytes{LIT_DEC, 1, LIT_STRING}.Text()),
       .status = 205,
       .message = "Invalid DOT file (case 7)"},
      {.label = "a text too long for its old field",
       .args = {"-o", "-r"},
       .file = DotImage().Text(DotField::PAGE_HEIGHT, std::string(17, '9')).Bytes(),
       .status = 3,
       .message = "An argumuent is too long for the old DOT format"},
      {.label = "a text outside the pool",
       .args = {"-o", "-r"},
       .file = DotImage().Text(DotField::ENV_NAME, "E").Ref(DotField::LOG_NAME, 2, 1).Bytes(),
       .status = 205,
       .message = "Invalid DOT file (case 2)"},
      {.label = "code outside the pool",
       .args = {"-o", "-r"},
       .file = DotImage().Text(DotField::ENV_NAME, "E").Ref(DotField::EXIT, 2, 1).Bytes(),
       .status = 205,
       .message = "Invalid DOT file (case 2)"},
  };
  std::vector<Case> runs;
  for (const auto& c : cases) {
    // Puts together "-q", the options that select the direction, and the two names, so a case with
    // -o runs as -q -o -r in out.
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"in", "out"});
    runs.push_back({.label = c.label,
                    .args = args,
                    .files = {{"in.dot", c.file}},
                    .status = c.status,
                    .standardError = Message(c.message),
                    .filesAfter = {{"out.dot", std::nullopt}}});
  }
  RunCases(runs);
}

// The text that command d writes for `file`, with or without -o, under the
// output name out.txt.
std::string Decompiled(const std::string& file, bool oldFormat) {
  // A directory of its own for each call, so that a call cannot pick up the output of an earlier
  // one.
  TempDir dir;
  dir.Write("in.dot", file);
  std::vector<std::string> args = {"-q", "-d", "in", "out.txt"};
  // Inserts after the first two words, which gives -q -d -o in out.txt.
  if (oldFormat) args.insert(args.begin() + 2, "-o");
  RunResult result = RunPincomp(dir, args);
  // These are EXPECT checks because the function returns a value, and the ASSERT macros need a
  // function that returns void.
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  // A missing output becomes a text that no expected line matches, instead of an access to an
  // empty optional.
  return dir.Read("out.txt").value_or("(no output)");
}

// Needs no expected text: each file must print like its converted counterpart, first in the
// current layout and then in the old one.
TEST(OldFormatE2eTest, DecompileConvertsToTheLayoutItPrints) {
  std::string old = TinyOld().Field(OldField::VF_PATH, "vf").Bytes(2);
  std::string current = TinyCurrent("vf");
  // A version-1 file prints as the version-3 file that it converts to, and
  // a version-3 file with -o as the version-1 file it converts to.
  EXPECT_EQ(Decompiled(old, false), Decompiled(current, false));
  EXPECT_EQ(Decompiled(current, true), Decompiled(old, true));
  // Without this check the comparisons above would also pass if -o had no effect on the printed
  // layout.
  EXPECT_NE(Decompiled(current, true), Decompiled(current, false));

  // Command d converts before it prints, so a failed conversion must have the messages and the
  // status of command r and leave no out.txt.
  RunCases({
      {.label = "a damaged version-1 file prints nothing",
       .args = {"-q", "-d", "in", "out.txt"},
       .files = {{"in.dot", TinyOld().Code(OldField::GRAPH_END, {0x47}).Bytes()}},
       .status = 205,
       .standardError = Message("Invalid DOT file (case 6)"),
       .filesAfter = {{"out.txt", std::nullopt}}},
      {.label = "code that the old layout cannot hold prints nothing",
       .args = {"-q", "-d", "-o", "in", "out.txt"},
       .files = {{"in.dot", DotImage()
                                .Text(DotField::ENV_NAME, "E")
                                .Code(DotField::POS_X, Bytes{PUSH_PARAM, 10, OUT_LONG_HL})
                                .Bytes()}},
       .status = 205,
       .standardError = Message("Code sequence cannot be converted to old format"),
       .filesAfter = {{"out.txt", std::nullopt}}},
  });
}

// A code sequence longer than a line prints broken over continuation lines
// in the current layout and on one line in the old one, whose fields the
// old format's readers take a line each.
TEST(OldFormatE2eTest, OnlyTheCurrentLayoutBreaksALongSequence) {
  // Forty ESC take 80 bytes, well within an old code field, but 40 * 3 + 39 = 159 characters when
  // printed. So the code converts with -o and is still too long for one line of the current
  // layout.
  Bytes init;
  for (int i = 0; i < 40; ++i) init.Add({LIT_NAMED, 27});
  const std::string current =
      DotImage().Text(DotField::ENV_NAME, "E").Code(DotField::INIT1, init).Bytes();
  std::string items = "ESC";
  for (int i = 1; i < 40; ++i) items += " ESC";
  const std::string printedOld = Decompiled(current, true);
  // The CR LF on both sides proves that the sequence stands whole on a single line.
  EXPECT_NE(printedOld.find("\r\nINIT1=" + items + "\r\n"), std::string::npos) << printedOld;
  const std::string printedCurrent = Decompiled(current, false);
  // The unbroken list must be absent; the next two checks then make sure that it is missing
  // because it was broken and not because INIT1 was dropped.
  EXPECT_EQ(printedCurrent.find(items), std::string::npos);
  EXPECT_NE(printedCurrent.find("INIT1=ESC ESC"), std::string::npos) << printedCurrent;
  // A break is a space, a backslash and CR LF, and the next line starts with two spaces.
  EXPECT_NE(printedCurrent.find(" \\\r\n  ESC"), std::string::npos) << printedCurrent;
}

// The line of the decompiled `text` that declares `name`, without its line
// end.
std::string LineOf(const std::string& text, const std::string& name) {
  // The LF before the name and the '=' after it keep a name from matching inside a longer one. A
  // declaration on the very first line of the text would not be found. For a sequence broken over
  // several lines the result ends at the first CR LF, with the backslash.
  size_t start = text.find("\n" + name + "=");
  // Returned as text, so that a failed comparison shows which line was missing.
  if (start == std::string::npos) return "(no " + name + " line)";
  start += 1;
  return text.substr(start, text.find("\r\n", start) - start);
}

// An offset may change its spelling as long as the bytes sent stay the same. L sends one byte and
// its old operand is a signed byte, so 255 is stored as 0xFF and reads as -1: for the value 8,
// 8+255 = 263 has the low byte 7, the same as 8-1. LH does this with 16 bits: 960+65535 and 960-1
// both send 959.
TEST(OldFormatE2eTest, AReferenceKeepsItsValueThroughTheOldFormatNotItsSpelling) {
  // Each line as command d writes it from the compiled file, from the file
  // converted to the old format with -o, and without -o, back in the current
  // format.
  struct {
    const char* label;
    std::string name;
    std::string source;
    std::string compiled;
    std::string old;
    std::string back;
  } cases[] = {
      {.label = "an L offset keeps its low 8 bits",
       .name = "INIT2",
       .source = "L+255",
       .compiled = "BYTE (one_lf+255)",
       .old = "L-1",
       .back = "BYTE (one_lf-1)"},
      {.label = "an LH offset keeps its low 16 bits",
       .name = "GRAPH_MODE",
       .source = "LH+65535",
       .compiled = "WORD_LH (pixels+65535)",
       .old = "LH-1",
       .back = "WORD_LH (pixels-1)"},
      {.label = "an HL offset that the old operand holds stays",
       .name = "POS_X",
       .source = "HL-1",
       .compiled = "WORD_HL (pos_x-1)",
       .old = "HL-1",
       .back = "WORD_HL (pos_x-1)"},
      {.label = "an offset of 0 is none",
       .name = "GRAPH_MODE",
       .source = "WORD_LH (PIXELS-0)",
       .compiled = "WORD_LH (pixels-0)",
       .old = "LH+0",
       .back = "WORD_LH pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.Write("in.txt", Tiny({c.name + "=" + c.source}));
    RunResult current = RunPincomp(dir, {"-q", "-c", "in.txt", "current"});
    RunResult old = RunPincomp(dir, {"-q", "-c", "-o", "in.txt", "old"});
    // ASSERT, because the checks below dereference the content of current.dot, which a failed
    // compile would not have written.
    ASSERT_EQ(current.status + old.status, 0) << current.standardError << old.standardError;
    std::string oldFile = dir.Read("old.dot").value_or("");
    EXPECT_EQ(LineOf(Decompiled(*dir.Read("current.dot"), false), c.name),
              c.name + "=" + c.compiled);
    // The same old file is printed twice, here in its own layout and then converted to the current
    // one, which shows the stored offset in both spellings.
    EXPECT_EQ(LineOf(Decompiled(oldFile, true), c.name), c.name + "=" + c.old);
    EXPECT_EQ(LineOf(Decompiled(oldFile, false), c.name), c.name + "=" + c.back);
  }
}

// The fields that both formats hold, with their kind: 'w' a word, 'e' a
// pool entry.
const struct {
  // Label for failure output only. Fields made of two words have one row for each, told apart by a
  // number.
  const char* name;
  DotField field;
  // Decides how SharedFields() reads the field. A wrong kind would compare the length of an entry
  // instead of its bytes, or take a number for a length.
  char kind;
} kSharedFields[] = {
    {"COMMENT", DotField::COMMENT, 'e'},
    {"ENV_NAME", DotField::ENV_NAME, 'e'},
    {"LOG_NAME", DotField::LOG_NAME, 'e'},
    {"FONT_PATH", DotField::FONT_PATH, 'e'},
    {"VF_PATH", DotField::VF_PATH, 'e'},
    {"PAGE_WIDTH", DotField::PAGE_WIDTH, 'e'},
    {"PAGE_HEIGHT", DotField::PAGE_HEIGHT, 'e'},
    {"FORM_LENGTH", DotField::FORM_LENGTH, 'e'},
    {"RESOLUTION 1", DotField::RESOLUTION_1, 'w'},
    {"RESOLUTION 2", DotField::RESOLUTION_2, 'w'},
    {"COLUMNS", DotField::COLUMNS, 'w'},
    {"ONE_LINE_FEED", DotField::ONE_LINE_FEED, 'w'},
    {"BLANK_WIDTH", DotField::BLANK_WIDTH, 'w'},
    {"METHOD 1", DotField::METHOD_1, 'w'},
    {"METHOD 2", DotField::METHOD_2, 'w'},
    {"MAX_WIDTH 1", DotField::MAX_WIDTH_1, 'w'},
    {"MAX_WIDTH 2", DotField::MAX_WIDTH_2, 'w'},
    {"PINS 1", DotField::PINS_1, 'w'},
    {"PINS 2", DotField::PINS_2, 'w'},
    {"MAX_LF", DotField::MAX_LF, 'w'},
    {"FF_METHOD", DotField::FF_METHOD, 'w'},
    {"S_OPTION", DotField::S_OPTION, 'w'},
    {"INIT1", DotField::INIT1, 'e'},
    {"INIT2", DotField::INIT2, 'e'},
    {"EXIT", DotField::EXIT, 'e'},
    {"GRAPH_MODE", DotField::GRAPH_MODE, 'e'},
    {"GRAPH_END", DotField::GRAPH_END, 'e'},
    {"LINE_FEED", DotField::LINE_FEED, 'e'},
    {"FORM_FEED", DotField::FORM_FEED, 'e'},
    {"POS_X", DotField::POS_X, 'e'},
};

// One line per shared field of a version-3 file: its name and value.
Lines SharedFields(const std::string& file) {
  // Gives the values and not the raw bytes of the file, so two files compare equal even if their
  // pools hold the entries in a different order.
  Lines fields;
  for (const auto& shared : kSharedFields) {
    size_t offset = FieldOffset(shared.field);
    std::string value;
    if (shared.kind == 'w') {
      value = std::to_string(WordAt(file, offset));
    } else {
      // An entry field is two words: the length, then the position counted from the start of the
      // pool, which begins right after the header. substr cuts an excessive length short, but
      // throws when the position lies beyond the end of the file.
      std::string entry =
          file.substr(DOT_HEADER_BYTES + WordAt(file, offset + 2), WordAt(file, offset));
      // Writes the bytes as decimal numbers, because code holds unprintable ones: the characters
      // of "8in" become "56 105 110 ". The unsigned loop variable makes 0xFF come out as 255 and
      // not as -1.
      for (unsigned char c : entry) value += std::to_string(c) + " ";
    }
    fields.push_back(std::string(shared.name) + ": " + value);
  }
  return fields;
}

// Takes each example from its source to the old format, back to the current one and to the old one
// again. The first return is compared by shared fields, as the old format cannot carry the others;
// the second must be byte for byte the same.
TEST(OldFormatE2eTest, ShippedExamplesGoToTheOldFormatAndBack) {
  struct {
    const char* name;
    const char* refusal;  // null: the example converts
  } examples[] = {
      {.name = "dot24", .refusal = nullptr},
      {.name = "bitmap", .refusal = nullptr},
      // Expressions that are no position reference.
      {.name = "dot9", .refusal = "Code sequence cannot be converted to old format"},
      // DEC3 (RES_X) in INIT2, whose position references refer to ONE_LF.
      {.name = "page", .refusal = "Code sequence cannot be converted to old format"},
  };
  for (const auto& example : examples) {
    SCOPED_TRACE(example.name);
    std::string source = std::string(example.name) + ".txt";
    TempDir dir;
    dir.Write(source, ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/" + source));
    // Each example must compile to the current format, including those that the old format
    // refuses, so that a refusal is known to come from the conversion and not from a broken
    // source.
    RunResult compile = RunPincomp(dir, {"-q", "-c", source, "current"});
    ASSERT_EQ(compile.status, 0);
    RunResult toOld = RunPincomp(dir, {"-q", "-o", "-c", source, "old"});
    if (example.refusal != nullptr) {
      EXPECT_EQ(toOld.status, 205);
      EXPECT_EQ(toOld.standardError, Message(example.refusal));
      EXPECT_FALSE(dir.Read("old.dot").has_value());
      // Nothing was written, so there is no old file to take back.
      continue;
    }
    ASSERT_EQ(toOld.status, 0) << toOld.standardError;
    std::optional<std::string> old = dir.Read("old.dot");
    ASSERT_TRUE(old.has_value());
    // Makes sure that the file is in the old format. If -o were ignored, the comparisons below
    // could pass without any conversion having taken place.
    EXPECT_EQ(WordAt(*old, 4), 1u);

    RunResult back = RunPincomp(dir, {"-q", "-r", "old", "back"});
    ASSERT_EQ(back.status, 0) << back.standardError;
    std::string current = *dir.Read("current.dot");
    std::string returned = *dir.Read("back.dot");
    // Compares with the file compiled directly from the source, so a value lost on either leg of
    // the trip shows up under the name of its field.
    EXPECT_EQ(SharedFields(returned), SharedFields(current));
    EXPECT_EQ(WordAt(returned, FieldOffset(DotField::TYPE)), 0u);
    // POS_Y is an entry, and its first word is the length, so 0 means that the file taken back has
    // no code for it.
    EXPECT_EQ(WordAt(returned, FieldOffset(DotField::POS_Y)), 0u);

    // The file taken back goes to the old format again unchanged.
    RunResult again = RunPincomp(dir, {"-q", "-o", "-r", "back", "again"});
    ASSERT_EQ(again.status, 0) << again.standardError;
    // Both sides are optionals, so a missing again.dot fails the comparison as well.
    EXPECT_EQ(dir.Read("again.dot"), old);
  }
}

}  // namespace
}  // namespace pincomp::e2e
