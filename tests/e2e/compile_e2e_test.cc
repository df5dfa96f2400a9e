// Command c through the real binary: the exact file that each TYPE of
// description compiles to, the values that single declarations store, every
// message of the compiler, and what a failed compile leaves behind.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "code/instruction_set.h"
#include "dot_image.h"
#include "e2e/descriptions.h"
#include "e2e/e2e_harness.h"
#include "model/dot_header.h"

namespace pincomp::e2e {
namespace {

using enum Opcode;
using testing::CodeBytes;
using testing::DotImage;

// The name that a description line declares, as the compiler sees it.
std::string NameOf(const std::string& line) {
  // The name runs from the first character that is neither blank nor tab up to the first `=`, so a
  // blank before `=` stays in it: `TYPE =BITMAP` gives `TYPE `, with the blank. Without an `=` the
  // whole rest counts as the name. A line with nothing but blanks has no start position, and
  // substr then throws std::out_of_range, so callers pass lines with content.
  std::string name = line.substr(line.find_first_not_of(" \t"));
  name = name.substr(0, name.find('='));
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// `base` with each change applied in turn: "-NAME" removes the line of NAME,
// any other line replaces the line of the same name or is added at the end.
std::string Describe(const Lines& base, const Lines& changes = {},
                     const std::string& line_end = "\n") {
  // Work on a copy: the base descriptions are shared by many cases, and each case starts from the
  // unchanged lines.
  Lines lines = base;
  // Later changes see the result of earlier ones. The pair `-TYPE`, `TYPE=BITMAP` therefore first
  // removes the line and then, finding no TYPE left, adds it at the end, which moves the
  // declaration to the last line.
  for (const std::string& change : changes) {
    bool removal = change[0] == '-';
    // A removal is taken literally and not upper-cased, so it has to be written in capitals to
    // match what NameOf returns for a line; a replacement may be in any case, as in `type=bitmap`.
    std::string name = removal ? change.substr(1) : NameOf(change);
    bool found = false;
    for (auto line = lines.begin(); line != lines.end() && !found; ++line) {
      // Lines without `=`, such as comments or the later lines of a continued code, are passed
      // over; this also keeps blank lines away from NameOf, which would throw on them. Only the
      // first line of a name is changed.
      if (line->find('=') == std::string::npos || NameOf(*line) != name) continue;
      found = true;
      if (removal) {
        // erase invalidates the iterator, so the loop is left at once, before its increment could
        // use it.
        lines.erase(line);
        break;
      }
      *line = change;
    }
    // Only a declaration is added when its name was not found. A removal that matches no line
    // leaves the description as it is.
    if (!found && !removal) lines.push_back(change);
  }
  // Every line gets the line end, the last one too. The test of a missing final line end relies on
  // this when it cuts off exactly one character.
  std::string text;
  for (const std::string& line : lines) text += line + line_end;
  return text;
}

// What kDot compiles to.
std::string DotFile() {
  // The words go to fixed fields, so their calls can come in any order, but the Text and Code
  // calls are written in the order in which the compiler fills the pool. Reordering them would
  // describe another file. TYPE is not set here, since a description without it is a DOT and DOT
  // is 0.
  DotImage image;
  image.Word(DotField::RESOLUTION_1, 240).Word(DotField::RESOLUTION_2, 216);
  image.Word(DotField::COLUMNS, 80)
      .Word(DotField::ONE_LINE_FEED, 3)
      .Word(DotField::BLANK_WIDTH, 24);
  image.Word(DotField::METHOD_1, 1).Word(DotField::METHOD_2, 1);
  image.Word(DotField::MAX_WIDTH_1, 1920).Word(DotField::MAX_WIDTH_2, 8);
  image.Word(DotField::PINS_1, 0).Word(DotField::PINS_2, 7).Word(DotField::MAX_LF, 85);
  image.Word(DotField::FF_METHOD, 2).Word(DotField::S_OPTION, 1);
  // The pool: what the lines hold, in line order...
  image.Text(DotField::ENV_NAME, "NINE")
      .Text(DotField::LOG_NAME, "nine.log")
      .Text(DotField::FONT_PATH, "fonts/nine")
      .Text(DotField::PAGE_WIDTH, "8.5in")
      .Text(DotField::PAGE_HEIGHT, "11in")
      .Code(DotField::INIT1, CodeBytes({LIT_NAMED, 27, LIT_QUOTED, '@', LIT_NAMED, 27, LIT_STRING,
                                        1, '3', PUSH_PARAM, 5, OUT_BYTE}))
      .Code(DotField::INIT2, "")
      .Code(DotField::EXIT, CodeBytes({LIT_NAMED, 12}))
      .Code(DotField::GRAPH_MODE,
            CodeBytes({LIT_NAMED, 27, LIT_QUOTED, '*', LIT_DEC, 39, PUSH_PARAM, 8, OUT_WORD_LH}))
      .Code(DotField::GRAPH_END, CodeBytes({LIT_NAMED, 13}))
      .Code(DotField::LINE_FEED,
            CodeBytes({LIT_NAMED, 27, LIT_QUOTED, 'J', PUSH_PARAM, 9, OUT_BYTE}))
      .Code(DotField::FORM_FEED, CodeBytes({LIT_NAMED, 12}))
      .Code(DotField::POS_X,
            CodeBytes({LIT_NAMED, 27, LIT_QUOTED, '$', PUSH_PARAM, 10, OUT_WORD_LH}));
  // ...then an empty value of each absent text and code, in row order (the
  // absent numbers and keywords are 0).
  image.Text(DotField::COMMENT, "").Text(DotField::VF_PATH, "").Text(DotField::FORM_LENGTH, "");
  // These empty values still take part in the comparison: each absent text or code has an entry of
  // its own in the pool, so a call left out here would make the expected file differ.
  image.Code(DotField::POS_Y, "")
      .Code(DotField::DOUBLE_SIDED_LONG, "")
      .Code(DotField::DOUBLE_SIDED_SHORT, "");
  image.Text(DotField::EXTENSION, "").Code(DotField::HEADER, "").Code(DotField::TRAILER, "");
  image.Code(DotField::ROW_BEGIN, "").Code(DotField::ROW_END, "").Code(DotField::CHECKSUM_5, "");
  return image.Bytes();
}

// What kBitmap compiles to.
std::string BitmapFile() {
  // In this description most fields belong to a bitmap format, so the printer's numbers, such as
  // COLUMNS or PINS, are not mentioned and stay 0.
  DotImage image;
  image.Word(DotField::TYPE, 1).Word(DotField::RESOLUTION_1, 300).Word(DotField::RESOLUTION_2, 300);
  // `BITS=7 0` and `FIRST_BYTE=TOP RIGHT` fill two words each. TOP and RIGHT are stored as 1 and
  // 0, while the opposite choice, BOTTOM LEFT, is 0 and 1.
  image.Word(DotField::ALIGN_WIDTH, 4).Word(DotField::BITS_1, 7).Word(DotField::BITS_2, 0);
  image.Word(DotField::FIRST_BYTE_1, 1).Word(DotField::FIRST_BYTE_2, 0).Word(DotField::COMPRESS, 2);
  // The first two numbers of CHECKSUM are kept in 16 bits, which is why -1 and 65535 both appear
  // as 0xffff. The third word is the keyword WORD_HL, stored as 2.
  image.Word(DotField::CHECKSUM_1, 0xffff)
      .Word(DotField::CHECKSUM_2, 0xffff)
      .Word(DotField::CHECKSUM_3, 2);
  // This value needs four bytes: -2147483647 in two's complement is 0x80000001.
  image.Long(DotField::CHECKSUM_4, 0x80000001);
  // The blank at the end of the comment text is intended, as a text keeps its trailing blanks. In
  // the codes below, LIT_STRING is followed by the length and then the characters, here 2, `R`,
  // `A`. The expression `((value >> 8) & 0xFF)` becomes postfix code: push the value, push 8,
  // shift, push 0xff, and. The hexadecimal and the decimal constant use different push opcodes.
  image.Text(DotField::COMMENT, "A bitmap format ")
      .Text(DotField::ENV_NAME, "RASTER")
      .Text(DotField::LOG_NAME, "raster.log")
      .Text(DotField::FONT_PATH, "fonts/raster")
      .Text(DotField::VF_PATH, "vf")
      .Text(DotField::PAGE_WIDTH, "210mm")
      .Text(DotField::PAGE_HEIGHT, "297mm")
      .Text(DotField::EXTENSION, "ras")
      .Code(DotField::HEADER, CodeBytes({LIT_STRING, 2, 'R', 'A', PUSH_PARAM, 14, OUT_LONG_LH}))
      .Code(DotField::TRAILER, "")
      .Code(DotField::ROW_BEGIN, CodeBytes({LIT_HEX, 0x1b, LIT_OCT, 033, LIT_CTRL, 1}))
      .Code(DotField::ROW_END, "")
      .Code(DotField::CHECKSUM_5,
            CodeBytes({PUSH_PARAM, 13, PUSH_B_DEC, 8, SHR, PUSH_B_HEX, 0xff, AND}));
  // Absent: FORM_LENGTH, the numbers and keywords of a printer (FF_METHOD
  // gets its default FF) and all of a printer's code.
  image.Text(DotField::FORM_LENGTH, "").Word(DotField::FF_METHOD, 2);
  // The order in this list is the order of the empty entries in the pool, so it matters as much as
  // the order of the calls above.
  for (DotField code :
       {DotField::INIT1, DotField::INIT2, DotField::EXIT, DotField::GRAPH_MODE, DotField::GRAPH_END,
        DotField::LINE_FEED, DotField::FORM_FEED, DotField::POS_X, DotField::POS_Y,
        DotField::DOUBLE_SIDED_LONG, DotField::DOUBLE_SIDED_SHORT}) {
    image.Code(code, "");
  }
  return image.Bytes();
}

// What kDotHorz compiles to.
std::string DotHorzFile() {
  DotImage image;
  // `MAX_WIDTH_2`, `BITS_1` and `FIRST_BYTE_1` are 0 in this file and so are not set. BITS is thus
  // 0 7 and FIRST_BYTE is 0 1, that is BOTTOM LEFT.
  image.Word(DotField::TYPE, 2).Word(DotField::RESOLUTION_1, 180).Word(DotField::RESOLUTION_2, 180);
  image.Word(DotField::COLUMNS, 136).Word(DotField::MAX_WIDTH_1, 100).Word(DotField::MAX_LF, 255);
  image.Word(DotField::VMU, 1)
      .Word(DotField::FF_METHOD, 1)
      .Word(DotField::BITS_2, 7)
      .Word(DotField::FIRST_BYTE_2, 1);
  // Here empty texts stand between filled ones, COMMENT before ENV_NAME and VF_PATH before
  // PAGE_WIDTH. They keep these places and do not move to the empty values at the end.
  image.Text(DotField::COMMENT, "")
      .Text(DotField::ENV_NAME, "HORZ")
      .Text(DotField::LOG_NAME, "horz.log")
      .Text(DotField::FONT_PATH, "fonts/horz")
      .Text(DotField::VF_PATH, "")
      .Text(DotField::PAGE_WIDTH, "8in")
      .Text(DotField::PAGE_HEIGHT, "12in")
      .Text(DotField::FORM_LENGTH, "6in")
      .Code(DotField::INIT1, CodeBytes({LIT_NAMED, 27, LIT_QUOTED, '@'}))
      .Code(DotField::INIT2, "")
      .Code(DotField::EXIT, "")
      .Code(DotField::LINE_FEED, CodeBytes({LIT_NAMED, 10}))
      .Code(DotField::FORM_FEED, CodeBytes({LIT_NAMED, 12}))
      .Code(DotField::POS_X, CodeBytes({LIT_NAMED, 13}))
      .Code(DotField::POS_Y, CodeBytes({LIT_NAMED, 27, LIT_QUOTED, 'Y'}))
      .Code(DotField::ROW_BEGIN,
            CodeBytes({LIT_NAMED, 27, LIT_QUOTED, 'K', PUSH_PARAM, 8, OUT_WORD_LH}))
      .Code(DotField::ROW_END, CodeBytes({LIT_NAMED, 10}));
  // From here on come the values of absent declarations, again in row order.
  image.Code(DotField::GRAPH_MODE, "").Code(DotField::GRAPH_END, "");
  image.Code(DotField::DOUBLE_SIDED_LONG, "").Code(DotField::DOUBLE_SIDED_SHORT, "");
  image.Text(DotField::EXTENSION, "").Code(DotField::HEADER, "").Code(DotField::TRAILER, "");
  image.Code(DotField::CHECKSUM_5, "");
  return image.Bytes();
}

// One run of `pincomp -q -c desc.txt` on `description`: how it ends, and
// what desc.dot holds afterwards (nullopt: the file must not exist).
struct Compilation {
  // The label identifies the case; it plays no part in the run itself.
  std::string label;
  std::string description;
  // The defaults describe a silent success, so a case names only what differs from that.
  int status = 0;
  std::string standardError = {};
  // A successful case has to set this field, because leaving it out demands that desc.dot is
  // absent. Failing cases make use of that default.
  std::optional<std::string> dot = std::nullopt;
};

// Turns the short form into a general Case. The description becomes the input file desc.txt, and
// the expected output is always attached to desc.dot, either as exact bytes or as absence. A case
// that needs more input files can add them to the returned object before it runs.
Case Compile(const Compilation& compilation) {
  return {.label = compilation.label,
          .args = {"-q", "-c", "desc.txt"},
          .files = {{"desc.txt", compilation.description}},
          .status = compilation.status,
          .standardError = compilation.standardError,
          .filesAfter = {{"desc.dot", compilation.dot}}};
}

// A run that ends with the one line `message` and writes no desc.dot.
struct Failure {
  std::string label;
  std::string description;
  std::string message;
  // Errors in a description end with status 3. Only the overflow of the pool ends with another
  // one, 204, and those cases override this default.
  int status = 3;
};

// Builds on Compile and leaves `dot` unset, which is what demands that no output file appears. The
// message is given without the `*** ` in front and the line end after it, since both are added
// here; a case with several message lines uses Compile directly.
Case Fails(const Failure& failure) {
  return Compile({.label = failure.label,
                  .description = failure.description,
                  .status = failure.status,
                  .standardError = "*** " + failure.message + "\n"});
}

// Whole files are compared, so a change in any header field, in the order of the pool or in an
// opcode shows up here, even where no single-value case covers it.
TEST(CompileTest, EachTypeCompilesByteForByte) {
  RunCases({
      Compile({.label = "DOT, without a TYPE", .description = Describe(kDot), .dot = DotFile()}),
      Compile({.label = "BITMAP", .description = Describe(kBitmap), .dot = BitmapFile()}),
      Compile({.label = "DOT_HORZ, TYPE on the last line",
               .description = Describe(kDotHorz),
               .dot = DotHorzFile()}),
  });
}

TEST(CompileTest, SpellingsOfTheSameDescriptionGiveTheSameFile) {
  // All cases are compared with the same bytes. A spelling that changed so much as one blank in
  // the pool would fail.
  const std::string bitmap = BitmapFile();
  const std::string description = Describe(kBitmap);
  // The text after Ctrl-Z would be an error if it were read: COLUMNS is forbidden for a BITMAP,
  // and `garbage` has no `=`. The literal "\x1a" is kept apart from "COLUMNS" because a
  // hexadecimal escape takes in every following hex digit, and `C` is one. In the first case the
  // lower-case `0xFF` and `value` must give the same opcodes as the usual spelling.
  RunCases({
      Compile({.label = "names and keywords in any case",
               .description = Describe(
                   kBitmap, {"type=bitmap", "First_Byte=top Right", "compress=pcx",
                             "checksum=-1 65535 word_hl -2147483647 ((value >> 8) & 0xFF)"}),
               .dot = bitmap}),
      Compile({.label = "CR LF line ends",
               .description = Describe(kBitmap, {}, "\r\n"),
               .dot = bitmap}),
      Compile({.label = "a Ctrl-Z ends the input",
               .description = description + "\x1a" + "COLUMNS=80\ngarbage\n",
               .dot = bitmap}),
      Compile({.label = "TYPE on the last line",
               .description = Describe(kBitmap, {"-TYPE", "TYPE=BITMAP"}),
               .dot = bitmap}),
      Compile({.label = "comments, blank lines and blanks around values",
               .description =
                   "* head\n\n \t \n\t% note\n" +
                   Describe(kBitmap, {"  \tENV_NAME=  \traster", "RESOLUTION=\t300 \t 300\t ",
                                      "\tBITS= 7\t0 ", "FIRST_BYTE=TOP  \t RIGHT \t"}),
               .dot = bitmap}),
      Compile({.label = "no line end after the last line",
               .description = description.substr(0, description.size() - 1),
               .dot = bitmap}),
  });
}

// One value a declaration stores, looked up in the compiled file.
struct Field {
  // Together with the width this selects how the check reads the file: a number lies directly in
  // its field, while a text or code is reached through the length and offset stored there.
  DotField field;
  int width;  // 2 or 4 for a number; 0 for the pool entry of a PoolRef
  // Numbers are held unsigned, so a negative value is given as its bit pattern, for example 0x8000
  // for -32768 in a word.
  uint32_t number;
  std::string entry;
};
Field Word(DotField field, uint32_t value) {
  return {field, 2, value, {}};
}
Field Long(DotField field, uint32_t value) {
  return {field, 4, value, {}};
}
// A text with its zero byte, or code with its END.
Field Entry(DotField field, const CodeBytes& code) {
  // The caller gives only the opcodes, and the closing zero is added here. As the stored length
  // counts that byte, an empty code is an entry of length 1, not 0, and looks the same as an empty
  // text.
  return {field, 0, 0, code.Text() + '\0'};
}
Field Entry(DotField field, const std::string& bytes) {
  return {field, 0, 0, bytes + '\0'};
}

// Starts at the highest byte and shifts each lower one in, so the bytes 0x34 0x12 give 0x12 first
// and then 0x1234. The cast to uint8_t keeps a byte above 127 from being sign-extended over the
// bits already read. `at` throws when the file is too short, which ends the test with a failure
// where plain indexing would be undefined. The width can be 4 at most, the size of the result.
uint32_t LittleEndian(const std::string& file, size_t offset, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | static_cast<uint8_t>(file.at(offset + i));
  }
  return value;
}

// Each case changes a few lines of a complete description and then looks only at the fields named
// in it. The rest of the file is covered by the byte-for-byte test.
TEST(CompileTest, DeclarationsStoreTheirValues) {
  // `base` is a reference, so it has to name a description that outlives the table. The VMU cases
  // turn on the number of pins times the first number of METHOD: pins 0 to 7 are 8, a multiple of
  // 2 and of 4; with 3 passes it is 24, a multiple of 6; pins 7 to 2 are 6. In the continued
  // INIT1, one change holds two lines of the file, and `L+1` gets an OUT_BYTE although none is
  // written.
  struct {
    std::string label;
    const Lines& base;
    Lines changes;
    std::vector<Field> fields;
  } cases[] = {
      {.label = "an omitted optional number is 0, unchecked",
       .base = kDot,
       .changes = {"ONE_LINE_FEED=", "BLANK_WIDTH="},
       .fields = {Word(DotField::ONE_LINE_FEED, 0), Word(DotField::BLANK_WIDTH, 0)}},
      {.label = "MAX_WIDTH=100 stores 100 and 0",
       .base = kDot,
       .changes = {"MAX_WIDTH=100"},
       .fields = {Word(DotField::MAX_WIDTH_1, 100), Word(DotField::MAX_WIDTH_2, 0)}},
      {.label = "signs and range limits",
       .base = kDot,
       .changes = {"RESOLUTION=+1 32767", "COLUMNS=007"},
       .fields = {Word(DotField::RESOLUTION_1, 1), Word(DotField::RESOLUTION_2, 32767),
                  Word(DotField::COLUMNS, 7)}},
      {.label = "an empty optional text",
       .base = kDot,
       .changes = {"COMMENT=", "FORM_LENGTH="},
       .fields = {Entry(DotField::COMMENT, ""), Entry(DotField::FORM_LENGTH, "")}},
      {.label = "a text keeps its blanks but those after =",
       .base = kDot,
       .changes = {"COMMENT= \t two  words \t"},
       .fields = {Entry(DotField::COMMENT, "two  words \t")}},
      {.label = "a text keeps its case and its equals signs",
       .base = kDot,
       .changes = {"LOG_NAME=A=b*c%"},
       .fields = {Entry(DotField::LOG_NAME, "A=b*c%")}},
      {.label = "ENV_NAME is upper-cased",
       .base = kDot,
       .changes = {"ENV_NAME=my-Printer_2 b"},
       .fields = {Entry(DotField::ENV_NAME, "MY-PRINTER_2 B")}},
      {.label = "dimensions as written",
       .base = kDot,
       .changes = {"PAGE_WIDTH=-1.5cm", "PAGE_HEIGHT=.5pt", "FORM_LENGTH=+1234567890123px"},
       .fields = {Entry(DotField::PAGE_WIDTH, "-1.5cm"), Entry(DotField::PAGE_HEIGHT, ".5pt"),
                  Entry(DotField::FORM_LENGTH, "+1234567890123px")}},
      {.label = "keywords in any case",
       .base = kDot,
       .changes = {"S_OPTION=double_strike", "FF_METHOD=lf"},
       .fields = {Word(DotField::S_OPTION, 2), Word(DotField::FF_METHOD, 1)}},
      {.label = "code continues on the next line",
       .base = kDot,
       .changes = {"INIT1=ESC \\\n\t'@ L+1"},
       .fields = {Entry(DotField::INIT1, CodeBytes({LIT_NAMED, 27, LIT_QUOTED, '@', PUSH_PARAM, 5,
                                                    PUSH_B_DEC, 1, ADD, OUT_BYTE}))}},
      {.label = "VMU=2 with 8 pins",
       .base = kDot,
       .changes = {"VMU=2"},
       .fields = {Word(DotField::VMU, 2)}},
      {.label = "VMU=4 with 8 pins",
       .base = kDot,
       .changes = {"VMU=4"},
       .fields = {Word(DotField::VMU, 4)}},
      {.label = "VMU=6 with 8 pins and 3 passes",
       .base = kDot,
       .changes = {"METHOD=3 1", "VMU=6"},
       .fields = {Word(DotField::VMU, 6), Word(DotField::METHOD_1, 3)}},
      {.label = "VMU=6 with pins 7 to 2",
       .base = kDot,
       .changes = {"PINS=7 2", "VMU=6"},
       .fields = {Word(DotField::VMU, 6)}},
      {.label = "VMU=1 needs no check",
       .base = kDot,
       .changes = {"METHOD=8 6", "VMU=1"},
       .fields = {Word(DotField::VMU, 1)}},
      {.label = "the CHECKSUM line",
       .base = kBitmap,
       .changes = {"CHECKSUM=-32768 65535 LONG_HL 2147483647 (CHECKSUM)"},
       .fields = {Word(DotField::CHECKSUM_1, 0x8000), Word(DotField::CHECKSUM_2, 0xffff),
                  Word(DotField::CHECKSUM_3, 4), Long(DotField::CHECKSUM_4, 0x7fffffff),
                  Entry(DotField::CHECKSUM_5, CodeBytes({PUSH_PARAM, 11}))}},
      {.label = "ALIGN_WIDTH and FIRST_BYTE",
       .base = kBitmap,
       .changes = {"ALIGN_WIDTH=2", "FIRST_BYTE=BOTTOM LEFT"},
       .fields = {Word(DotField::ALIGN_WIDTH, 2), Word(DotField::FIRST_BYTE_1, 0),
                  Word(DotField::FIRST_BYTE_2, 1)}},
      {.label = "an empty EXTENSION",
       .base = kBitmap,
       .changes = {"EXTENSION="},
       .fields = {Entry(DotField::EXTENSION, "")}},
      {.label = "DOUBLE_STRIKE for DOT",
       .base = kDot,
       .changes = {"TYPE=DOT", "S_OPTION=DOUBLE_STRIKE"},
       .fields = {Word(DotField::TYPE, 0), Word(DotField::S_OPTION, 2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new directory for each case keeps the desc.dot of an earlier case from being read by
    // mistake.
    TempDir dir;
    dir.Write("desc.txt", Describe(c.base, c.changes));
    RunResult result = RunPincomp(dir, {"-q", "-c", "desc.txt"});
    // ASSERT leaves the whole test, so the cases after a failed compile do not run; without a file
    // there would be nothing to look up. The checks below use EXPECT and report every wrong field.
    ASSERT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    // A file that cannot be read becomes an empty string, on which the first lookup throws.
    const std::string file = dir.Read("desc.dot").value_or("");
    for (const Field& field : c.fields) {
      const size_t at = FieldOffset(field.field);
      SCOPED_TRACE("field at " + std::to_string(at));
      if (field.width != 0) {
        EXPECT_EQ(LittleEndian(file, at, field.width), field.number);
        continue;
      }
      // A PoolRef is four bytes: the length in the first two and the offset in the next two.
      const uint32_t length = LittleEndian(file, at, 2);
      const uint32_t offset = LittleEndian(file, at + 2, 2);
      // Offsets count from the start of the pool, which lies at byte 220 of the file, right where
      // an offset of 0 points. The length is compared along with the content, because the expected
      // entry includes its final zero byte.
      EXPECT_EQ(file.substr(220 + offset, length), field.entry);
    }
  }
}

TEST(CompileTest, ErrorsInALineNameTheLine) {
  // Thirty digits exceed even a 64-bit integer, so the case also covers the overflow of the
  // conversion and not just the comparison with the limits.
  const std::string huge(30, '9');
  // The descriptions hold little more than the wrong line. That a single message is expected shows
  // that an error in a line ends the compile before missing declarations are looked for.
  // ALIGN_WIDTH=65537 would be 1 if it were cut to 16 bits, so the choice has to be compared
  // before the value is stored. In the case of `L+0`, INIT1 accepts the reference and EXIT does
  // not; this message carries no line number. Continuation lines count as lines of their own.
  RunCases({
      Fails({.label = "a line without =",
             .description = "* comment\nPINS 0 7\n",
             .message = "Missing declaration in line 2"}),
      Fails({.label = "nothing before =",
             .description = "\n=5\n",
             .message = "Missing declaration in line 2"}),
      Fails({.label = "a blank before = belongs to the name",
             .description = "TYPE =BITMAP\n",
             .message = "Unknown declaration `TYPE ' in line 1"}),
      Fails({.label = "an unknown name, upper-cased",
             .description = "* a\n% b\n  foo_Bar=1\n",
             .message = "Unknown declaration `FOO_BAR' in line 3"}),
      Fails({.label = "a declaration used twice",
             .description = "COLUMNS=80\n\ncolumns=80\n",
             .message = "Declaration `COLUMNS' used more than once (line 3)"}),
      Fails({.label = "an empty required text",
             .description = "ENV_NAME=\n",
             .message = "Argument required in line 1"}),
      Fails({.label = "an empty required dimension",
             .description = "LOG_NAME=x\nPAGE_WIDTH= \t\n",
             .message = "Argument required in line 2"}),
      Fails({.label = "a blank between number and unit",
             .description = "PAGE_WIDTH=210 mm\n",
             .message = "Illegal number or unit of measure in line 1"}),
      Fails({.label = "a blank after the unit",
             .description = "PAGE_HEIGHT=297mm \n",
             .message = "Illegal number or unit of measure in line 1"}),
      Fails({.label = "a unit in capitals",
             .description = "FORM_LENGTH=11IN\n",
             .message = "Illegal number or unit of measure in line 1"}),
      Fails({.label = "an exponent",
             .description = "PAGE_WIDTH=1e3mm\n",
             .message = "Illegal number or unit of measure in line 1"}),
      Fails({.label = "a unit alone",
             .description = "PAGE_WIDTH=mm\n",
             .message = "Illegal number or unit of measure in line 1"}),
      Fails({.label = "a missing second number",
             .description = "RESOLUTION=240\n",
             .message = "Number required in line 1"}),
      Fails({.label = "a comma between numbers",
             .description = "RESOLUTION=240,216\n",
             .message = "Invalid number in line 1"}),
      Fails({.label = "a word for a number",
             .description = "COLUMNS=eighty\n",
             .message = "Invalid number in line 1"}),
      Fails({.label = "a number below its range",
             .description = "ONE_LINE_FEED=0\n",
             .message = "Number out of range in line 1"}),
      Fails({.label = "a number above its range",
             .description = "METHOD=1 7\n",
             .message = "Number out of range in line 1"}),
      Fails({.label = "a number beyond 32 bits",
             .description = "MAX_LF=" + huge + "\n",
             .message = "Number out of range in line 1"}),
      Fails({.label = "a number outside its choice",
             .description = "ALIGN_WIDTH=3\n",
             .message = "Illegal number in line 1"}),
      Fails({.label = "a choice compared by its whole value",
             .description = "ALIGN_WIDTH=65537\n",
             .message = "Illegal number in line 1"}),
      Fails({.label = "an unknown keyword",
             .description = "TYPE=dots\n",
             .message = "Invalid keyword `DOTS' in line 1"}),
      Fails({.label = "a missing keyword",
             .description = "FIRST_BYTE=top\n",
             .message = "Invalid keyword `' in line 1"}),
      Fails({.label = "a third number",
             .description = "RESOLUTION=240 216 300\n",
             .message = "Unexpected characters at end of line 1"}),
      Fails({.label = "a blank after the expression",
             .description = "CHECKSUM=0 0 BYTE 0 (VALUE + CHECKSUM) \n",
             .message = "Unexpected characters at end of line 1"}),
      Fails({.label = "an error in an expression",
             .description = "CHECKSUM=0 0 BYTE 0 (VALUE + CHECKSUM * 2)\n",
             .message = "Wrong operator or missing `)' in line 1"}),
      Fails({.label = "a position reference without a parameter",
             .description = "INIT1=L+0\nEXIT=L+0\n",
             .message = "No parameter available here"}),
      Fails({.label = "an error in a continuation line",
             .description = "INIT1=ESC \\\n  '@ \\\nbogus\n",
             .message = "Unknown command (BOGUS) in line 3"}),
      Fails({.label = "after a continuation, lines count on",
             .description = "INIT1=ESC \\\n'@\nCOLUMNS=x\n",
             .message = "Invalid number in line 3"}),
  });
}

TEST(CompileTest, MissingAndForbiddenDeclarationsAreListedInRowOrder) {
  // The full list for a description that declares nothing, and so is treated as a DOT. Optional
  // declarations such as TYPE, COMMENT and VF_PATH are not in it. The names stand in row order,
  // which is the order the messages must have.
  std::string all_missing;
  for (const char* name :
       {"ENV_NAME",   "LOG_NAME",      "FONT_PATH",   "PAGE_WIDTH", "PAGE_HEIGHT", "RESOLUTION",
        "COLUMNS",    "ONE_LINE_FEED", "BLANK_WIDTH", "METHOD",     "MAX_WIDTH",   "PINS",
        "MAX_LF",     "FF_METHOD",     "S_OPTION",    "INIT1",      "INIT2",       "EXIT",
        "GRAPH_MODE", "GRAPH_END",     "LINE_FEED",   "FORM_FEED",  "POS_X"}) {
    all_missing += "*** Missing declaration: " + std::string(name) + "\n";
  }
  // Comes once, after all the single messages, however many there are.
  const std::string verdict = "*** Some declarations are missing or not allowed\n";
  auto missing = [](const char* name) {
    return "*** Missing declaration: " + std::string(name) + "\n";
  };
  auto forbidden = [](const char* name) {
    return "*** Forbidden declaration: " + std::string(name) + "\n";
  };
  // Missing and forbidden names share one pass over the rows. With COLUMNS forbidden and
  // ALIGN_WIDTH missing, COLUMNS comes first because its row does, not because of its kind. When
  // the type is changed to DOT_HORZ, the type on the last line is applied to declarations read
  // before it. In the final case `BITS=0 0` is wrong as well, but its message must not appear.
  RunCases({
      Compile({.label = "only comments and blank lines",
               .description = "* nothing\n\n  \t\n% here\n",
               .status = 3,
               .standardError = all_missing + verdict}),
      Compile({.label = "an empty file",
               .description = "",
               .status = 3,
               .standardError = all_missing + verdict}),
      Compile({.label = "a forbidden and a missing declaration",
               .description = Describe(kBitmap, {"COLUMNS=80", "-ALIGN_WIDTH"}),
               .status = 3,
               .standardError = forbidden("COLUMNS") + missing("ALIGN_WIDTH") + verdict}),
      Compile({.label = "a declaration of several values is named once",
               .description = Describe(kDot, {"BITS=0 7"}),
               .status = 3,
               .standardError = forbidden("BITS") + verdict}),
      Compile({.label = "the last TYPE decides",
               .description = Describe(kDot, {"TYPE=DOT_HORZ"}),
               .status = 3,
               .standardError = forbidden("BLANK_WIDTH") + forbidden("METHOD") + forbidden("PINS") +
                                missing("BITS") + missing("FIRST_BYTE") + missing("ROW_BEGIN") +
                                missing("ROW_END") + verdict}),
      Compile({.label = "these come before the cross checks",
               .description = Describe(kBitmap, {"BITS=0 0", "-COMPRESS"}),
               .status = 3,
               .standardError = missing("COMPRESS") + verdict}),
  });
}

TEST(CompileTest, CrossChecks) {
  const std::string bits = "Use either `BITS=0 7' or `BITS=7 0'";
  const std::string strike = "S_OPTION=DOUBLE_STRIKE cannot be used with TYPE=DOT_HORZ";
  // Every description here is complete and allowed for its type, since otherwise the list of
  // missing declarations would come first. VMU=3 fails because 8 pins in one pass are no multiple
  // of 3. With METHOD=2 3 the second number is not 1, and then only VMU=1 is accepted, although 16
  // would be a multiple of 2. DOT_HORZ has no METHOD, so its zeros lead to the same message. The
  // last two cases combine errors to fix the order: BITS, VMU, S_OPTION.
  RunCases({
      Fails({.label = "BITS of BITMAP",
             .description = Describe(kBitmap, {"BITS=0 0"}),
             .message = bits}),
      Fails({.label = "BITS=7 7", .description = Describe(kBitmap, {"BITS=7 7"}), .message = bits}),
      Fails({.label = "BITS of DOT_HORZ",
             .description = Describe(kDotHorz, {"BITS=0 6"}),
             .message = bits}),
      Fails({.label = "VMU against PINS and METHOD",
             .description = Describe(kDot, {"VMU=3"}),
             .message = "VMU doesn't match PINS and METHOD"}),
      Fails({.label = "VMU against more passes",
             .description = Describe(kDot, {"METHOD=2 3", "VMU=2"}),
             .message = "VMU=1 required for METHOD=2 3"}),
      Fails({.label = "VMU of DOT_HORZ, whose METHOD is 0 0",
             .description = Describe(kDotHorz, {"VMU=2"}),
             .message = "VMU=1 required for METHOD=0 0"}),
      Fails({.label = "DOUBLE_STRIKE with DOT_HORZ",
             .description = Describe(kDotHorz, {"S_OPTION=double_strike"}),
             .message = strike}),
      Fails({.label = "BITS are checked first",
             .description = Describe(kDotHorz, {"BITS=0 0", "VMU=2", "S_OPTION=DOUBLE_STRIKE"}),
             .message = bits}),
      Fails({.label = "VMU is checked before S_OPTION",
             .description = Describe(kDotHorz, {"VMU=2", "S_OPTION=DOUBLE_STRIKE"}),
             .message = "VMU=1 required for METHOD=0 0"}),
  });
}

TEST(CompileTest, AFailedCompileWritesNothing) {
  // Fails does not fit here, as it expects no desc.dot at all. This case stops in the first line
  // that is read, the next one only after all lines were read and stored, so both ends of the
  // compile are covered.
  Case keeps = Compile({.label = "an existing output stays as it was",
                        .description = "COLUMNS=x\n",
                        .status = 3,
                        .standardError = "*** Invalid number in line 1\n",
                        .dot = "old contents"});
  // Puts the old output in place before the run, next to the desc.txt that Compile has already
  // added.
  keeps.files.push_back({"desc.dot", "old contents"});
  Case missing = Compile({.label = "nor after the last line",
                          .description = Describe(kDot, {"-POS_X"}),
                          .status = 3,
                          .standardError = "*** Missing declaration: POS_X\n"
                                           "*** Some declarations are missing or not allowed\n",
                          .dot = "old contents"});
  missing.files.push_back({"desc.dot", "old contents"});
  RunCases({keeps, missing});
}

TEST(CompileTest, APoolBeyond65535BytesOverflows) {
  // One declaration of 7000 continued lines with five ESC each. Every ESC takes two bytes,
  // LIT_NAMED and 27, which makes 70000 bytes of code although no single line is long.
  std::string long_code = "INIT1=";
  for (int line = 0; line < 7000; ++line) long_code += "ESC ESC ESC ESC ESC \\\n";
  // Seven texts of 10000 characters take 10001 bytes each with their zero byte. Six of them make
  // 60006 and fit; the seventh would reach 70007. That one is PAGE_WIDTH, whose value is no
  // dimension either, yet the overflow is the message expected.
  std::string texts;
  for (const char* name :
       {"COMMENT", "ENV_NAME", "LOG_NAME", "FONT_PATH", "VF_PATH", "EXTENSION", "PAGE_WIDTH"}) {
    texts += std::string(name) + "=" + std::string(10000, 'x') + "\n";
  }
  // The limit follows from the 16-bit length and offset of a pool entry. In the second case, 65534
  // characters and the zero byte fill exactly 65535 bytes, so COMMENT is accepted and the error
  // comes from ENV_NAME in the next line.
  RunCases({
      Fails({.label = "a text of 70000 characters",
             .description = "COMMENT=" + std::string(70000, 'c') + "\n",
             .message = "Table overflow",
             .status = 204}),
      Fails({.label = "a text that just fits, then one byte more",
             .description = "COMMENT=" + std::string(65534, 'c') + "\nENV_NAME=x\n",
             .message = "Table overflow",
             .status = 204}),
      Fails({.label = "many long texts",
             .description = texts,
             .message = "Table overflow",
             .status = 204}),
      Fails({.label = "a long code sequence",
             .description = long_code,
             .message = "Table overflow",
             .status = 204}),
  });
}

}  // namespace
}  // namespace pincomp::e2e
