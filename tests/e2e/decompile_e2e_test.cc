// Command d through the real binary: the exact text that a parameter file of
// each TYPE and of the old layout decompiles to, what is left out, the
// names in the comment lines, and how a damaged file ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "code/instruction_set.h"
#include "code_bytes.h"
#include "dot_image.h"
#include "e2e/e2e_harness.h"
#include "model/dot_header.h"
#include "model/old_layout.h"

namespace pincomp::e2e {
namespace {

using enum Opcode;
using Lines = std::vector<std::string>;
using testing::DotImage;
using testing::OldDotImage;

// The bytes of code as they stand in a file.
std::string Code(std::initializer_list<testing::CodeItem> items) {
  // Nothing is appended to the items, END included, so callers can join partial sequences and can
  // also build a damaged entry by leaving END out.
  return testing::CodeBytes(items).Text();
}

// `item` `count` times, blank-separated.
std::string Repeat(const std::string& item, int count) {
  std::string text;
  // The blank goes before each item except the first, so Repeat("100", 3) gives "100 100 100" with
  // no blank at either end, and a count of 0 gives an empty string.
  for (int i = 0; i < count; ++i) text += (i > 0 ? " " : "") + item;
  return text;
}

// The text that command d writes: every line ended by CR LF.
std::string Text(const Lines& lines) {
  std::string text;
  // The last line gets its CR LF too, so the results of several calls can be joined without a
  // separator.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Twenty LIT_DEC 100 items after ESC '@: more than one line holds.
const std::string kLongInit = [] {
  // The start is built without END because more items follow; a sequence ends at its first END, so
  // that byte is added once, after the loop.
  std::string code = Code({LIT_NAMED, 27, LIT_QUOTED, '@'});
  // The count is chosen for the line break. "INIT1=ESC '@ " takes 13 columns and sixteen items
  // with their blanks take 63, which makes 76. A seventeenth would end at column 80, so four items
  // are left for the second line.
  for (int i = 0; i < 20; ++i) code += Code({LIT_DEC, 100});
  return code + Code({END});
}();

// A TYPE DOT file. The fields that DOT forbids hold values, a damaged
// reference among them, which must not be read.
DotImage DotFile() {
  // TYPE is not set here, yet the expected text says TYPE=DOT: the image starts out with that
  // type, while the two other builders store 1 and 2.
  DotImage image;
  // 65535 has to come out as an unsigned number, not as -1. ONE_LINE_FEED is left unset, and its
  // line is expected with nothing after the equals sign.
  image.Word(DotField::RESOLUTION_1, 240)
      .Word(DotField::RESOLUTION_2, 216)
      .Word(DotField::COLUMNS, 65535);
  image.Word(DotField::BLANK_WIDTH, 24).Word(DotField::METHOD_1, 1).Word(DotField::METHOD_2, 1);
  // MAX_WIDTH_2 stays at its default, so the line reads MAX_WIDTH=1920 with one value. PINS has no
  // such omission: its first value is 0 and is still written, as "0 7".
  image.Word(DotField::MAX_WIDTH_1, 1920).Word(DotField::PINS_1, 0).Word(DotField::PINS_2, 7);
  // Keywords are stored as numbers: FF_METHOD 2 is written as FF and S_OPTION 1 as SLOW. VMU is
  // not set and still appears, as VMU=0.
  image.Word(DotField::MAX_LF, 85).Word(DotField::FF_METHOD, 2).Word(DotField::S_OPTION, 1);
  // From here to the two references stand the fields that DOT forbids. None of them may show up in
  // the text, and the references point far beyond the small pool, so following one would end the
  // run with an error instead of status 0.
  image.Word(DotField::ALIGN_WIDTH, 4).Word(DotField::BITS_1, 7).Word(DotField::COMPRESS, 1);
  image.Word(DotField::CHECKSUM_1, 5)
      .Ref(DotField::HEADER, 9, 60000)
      .Ref(DotField::CHECKSUM_5, 1, 65535);
  // The comment ends in a blank and contains a percent sign; both must survive unchanged in the
  // COMMENT line.
  image.Text(DotField::COMMENT, "Nine pins, 100% ESC/P ")
      .Text(DotField::ENV_NAME, "NINE")
      .Text(DotField::LOG_NAME, "nine.log")
      .Text(DotField::FONT_PATH, "fonts/nine")
      .Text(DotField::VF_PATH, "")
      .Text(DotField::PAGE_WIDTH, "8.5in")
      .Text(DotField::PAGE_HEIGHT, "11in")
      .Entry(DotField::INIT1, kLongInit)
      .Entry(DotField::INIT2, Code({END}))
      .Entry(DotField::GRAPH_MODE,
             Code({LIT_NAMED, 27, LIT_QUOTED, '*', LIT_DEC, 39, PUSH_PARAM, 8, OUT_WORD_LH, END}))
      .Entry(DotField::GRAPH_END, Code({LIT_NAMED, 13, END}))
      .Entry(DotField::LINE_FEED,
             Code({LIT_NAMED, 27, LIT_QUOTED, 'J', OLD_FACTOR, 3, OLD_L, 0, END}))
      .Entry(DotField::FORM_FEED, Code({LIT_NAMED, 12, END}))
      .Entry(DotField::POS_X,
             Code({LIT_NAMED, 27, LIT_QUOTED, '$', PUSH_PARAM, 10, OUT_WORD_LH, END}))
      .Entry(DotField::POS_Y, Code({END}))
      .Entry(DotField::DOUBLE_SIDED_LONG, Code({END}))
      .Entry(DotField::DOUBLE_SIDED_SHORT, Code({END}));
  // FORM_LENGTH and EXIT hold no value at all (PoolRef 0 0).
  return image;
}

// The lines up to S_OPTION, which INIT1 follows. ValuesWithoutANameOrWithoutDefaults changes
// entries by position, counting MAX_WIDTH from the front and FF_METHOD from the end, so adding or
// moving a line here means adjusting those indexes.
const Lines kDotTextHead = {
    "%",
    "% out.txt",
    "%",
    "COMMENT=Nine pins, 100% ESC/P ",
    "TYPE=DOT",
    "ENV_NAME=NINE",
    "LOG_NAME=nine.log",
    "FONT_PATH=fonts/nine",
    "VF_PATH=",
    "PAGE_WIDTH=8.5in",
    "PAGE_HEIGHT=11in",
    "FORM_LENGTH=",
    "RESOLUTION=240 216",
    "COLUMNS=65535",
    "ONE_LINE_FEED=",
    "BLANK_WIDTH=24",
    "METHOD=1 1",
    "MAX_WIDTH=1920",
    "PINS=0 7",
    "MAX_LF=85",
    "VMU=0",
    "FF_METHOD=FF",
    "S_OPTION=SLOW",
};

// An output format is stored after its operand but written before it: PUSH_PARAM 8, OUT_WORD_LH
// becomes "WORD_LH pixels". The old factor is stored before its item and written behind it, so
// OLD_FACTOR 3, OLD_L 0 becomes "L*3+0".
const Lines kDotTextTail = {
    "INIT2=",
    "EXIT=",
    "GRAPH_MODE=ESC '* 39 WORD_LH pixels",
    "GRAPH_END=CR",
    "LINE_FEED=ESC 'J L*3+0",
    "FORM_FEED=FF",
    "POS_X=ESC '$ WORD_LH pos_x",
    "POS_Y=",
    "DOUBLE_SIDED_LONG=",
    "DOUBLE_SIDED_SHORT=",
};

// INIT1 breaks before the item that would pass column 77.
const std::string kLongInitText =
    "INIT1=ESC '@ " + Repeat("100", 16) + " \\\r\n  " + Repeat("100", 4) + "\r\n";

// INIT1 is joined in separately because it covers two physical lines and already carries its own
// CR LF, so it must not go through Text again.
std::string DotText() {
  return Text(kDotTextHead) + kLongInitText + Text(kDotTextTail);
}

// A TYPE BITMAP file, with a damaged reference in a field it forbids.
DotImage BitmapFile() {
  DotImage image;
  // Type 1 is BITMAP. The fields set below must all appear in the text, apart from INIT1 and
  // COLUMNS, which this type forbids.
  image.Word(DotField::TYPE, 1).Word(DotField::RESOLUTION_1, 300).Word(DotField::RESOLUTION_2, 300);
  image.Word(DotField::ALIGN_WIDTH, 4).Word(DotField::BITS_1, 7).Word(DotField::BITS_2, 0);
  // The two words choose one keyword each: 0 and 1 give "BOTTOM LEFT" here, while 1 and 0 give
  // "TOP RIGHT" in the DOT_HORZ file. COMPRESS 2 is written as PCX.
  image.Word(DotField::FIRST_BYTE_1, 0).Word(DotField::FIRST_BYTE_2, 1).Word(DotField::COMPRESS, 2);
  // All bits set reads differently by field: the first checksum word is written as 65535, the long
  // CHECKSUM_4 below as -1. CHECKSUM_3 is a format number, and 2 is written as WORD_HL.
  image.Word(DotField::CHECKSUM_1, 65535)
      .Word(DotField::CHECKSUM_2, 0)
      .Word(DotField::CHECKSUM_3, 2);
  image.Long(DotField::CHECKSUM_4, 0xffffffff)
      .Ref(DotField::INIT1, 4, 65000)
      .Word(DotField::COLUMNS, 80);
  // The expression is stored in postfix order: checksum is pushed first, then each round pushes
  // value and adds it to the running sum. Adding from the left needs no inner parentheses, so the
  // text has just the outer pair.
  std::string sum = Code({PUSH_PARAM, 11});
  for (int i = 0; i < 20; ++i) sum += Code({PUSH_PARAM, 13, ADD});
  // ROW_BEGIN shows that the opcode keeps the notation: the value 27 is written as 0x1B after
  // LIT_HEX and as 033 after LIT_OCT, and LIT_CTRL 1 becomes ^A. In HEADER the 2 after LIT_STRING
  // is the number of characters that follow. TRAILER is left unset and gives an empty value.
  image.Text(DotField::COMMENT, "")
      .Text(DotField::ENV_NAME, "BMP")
      .Text(DotField::LOG_NAME, "bmp.log")
      .Text(DotField::FONT_PATH, "fonts")
      .Text(DotField::VF_PATH, "vf")
      .Text(DotField::PAGE_WIDTH, "210mm")
      .Text(DotField::PAGE_HEIGHT, "297mm")
      .Text(DotField::EXTENSION, "bmp")
      .Entry(DotField::HEADER, Code({LIT_STRING, 2, 'B', 'M', PUSH_PARAM, 14, OUT_LONG_LH, END}))
      .Entry(DotField::ROW_BEGIN, Code({LIT_HEX, 0x1b, LIT_OCT, 033, LIT_CTRL, 1, END}))
      .Entry(DotField::ROW_END, Code({END}))
      .Entry(DotField::CHECKSUM_5, sum + Code({END}));
  return image;
}

// CHECKSUM plus twenty times VALUE: longer than a line.
const std::string kSumText = [] {
  // The text has 9 + 20 * 6 + 1 = 130 characters, well past the column at which INIT1 breaks.
  std::string text = "(checksum";
  for (int i = 0; i < 20; ++i) text += "+value";
  return text + ")";
}();

// Forbidden fields leave no line at all, not even an empty one, so neither COLUMNS nor INIT1 is
// listed although both are set in the image.
const std::string kBitmapText = Text({
    "%",
    "% out.txt",
    "%",
    "COMMENT=",
    "TYPE=BITMAP",
    "ENV_NAME=BMP",
    "LOG_NAME=bmp.log",
    "FONT_PATH=fonts",
    "VF_PATH=vf",
    "PAGE_WIDTH=210mm",
    "PAGE_HEIGHT=297mm",
    "RESOLUTION=300 300",
    "ALIGN_WIDTH=4",
    "BITS=7 0",
    "FIRST_BYTE=BOTTOM LEFT",
    "COMPRESS=PCX",
    "EXTENSION=bmp",
    "HEADER=\"BM\" LONG_LH file_size",
    "TRAILER=",
    "ROW_BEGIN=0x1B 033 ^A",
    "ROW_END=",
    // The expression is never broken, however long.
    "CHECKSUM=65535 0 WORD_HL -1 " + kSumText,
});

// A TYPE DOT_HORZ file.
DotImage DotHorzFile() {
  DotImage image;
  image.Word(DotField::TYPE, 2).Word(DotField::RESOLUTION_1, 180).Word(DotField::RESOLUTION_2, 180);
  // MAX_WIDTH_1 stays 0 while MAX_WIDTH_2 is 5. A value at its default can be omitted at the end,
  // but not in front of one that has to be written.
  image.Word(DotField::COLUMNS, 136)
      .Word(DotField::ONE_LINE_FEED, 7)
      .Word(DotField::MAX_WIDTH_2, 5);
  image.Word(DotField::MAX_LF, 255)
      .Word(DotField::VMU, 1)
      .Word(DotField::FF_METHOD, 1)
      .Word(DotField::S_OPTION, 0);
  // These four words are fields that DOT forbids and DOT_HORZ requires, so the same image class
  // serves both with a different set of lines.
  image.Word(DotField::BITS_1, 0)
      .Word(DotField::BITS_2, 7)
      .Word(DotField::FIRST_BYTE_1, 1)
      .Word(DotField::FIRST_BYTE_2, 0);
  // The reverse case: DOT uses BLANK_WIDTH and METHOD, DOT_HORZ forbids them, and the values 9 and
  // 3 must not appear in the text.
  image.Word(DotField::BLANK_WIDTH, 9).Word(DotField::METHOD_1, 3);
  // REP holds one less than the number written, so REP 2 becomes REP3, whereas OUT_DEC 4 is
  // written as DEC4. In POS_X the operand is a sum, so it gets parentheses: "(pos_x+3)", unlike a
  // lone parameter.
  image.Text(DotField::COMMENT, "horizontal")
      .Text(DotField::ENV_NAME, "HORZ")
      .Text(DotField::LOG_NAME, "horz.log")
      .Text(DotField::FONT_PATH, "fonts/horz")
      .Text(DotField::VF_PATH, "")
      .Text(DotField::PAGE_WIDTH, "8in")
      .Text(DotField::PAGE_HEIGHT, "12in")
      .Text(DotField::FORM_LENGTH, "6in")
      .Entry(DotField::INIT1, Code({LIT_NAMED, 27, LIT_QUOTED, '@', END}))
      .Entry(DotField::INIT2, Code({END}))
      .Entry(DotField::EXIT, Code({END}))
      .Entry(DotField::GRAPH_MODE, Code({REP, 2, END}))
      .Entry(DotField::GRAPH_END, Code({END}))
      .Entry(DotField::LINE_FEED, Code({LIT_NAMED, 10, END}))
      .Entry(DotField::FORM_FEED, Code({LIT_NAMED, 12, END}))
      .Entry(DotField::POS_X,
             Code({LIT_NAMED, 13, PUSH_PARAM, 10, PUSH_B_DEC, 3, ADD, OUT_DEC, 4, END}))
      .Entry(DotField::POS_Y, Code({LIT_NAMED, 27, LIT_QUOTED, 'Y', END}))
      .Entry(DotField::DOUBLE_SIDED_LONG, Code({END}))
      .Entry(DotField::DOUBLE_SIDED_SHORT, Code({END}))
      .Entry(DotField::ROW_BEGIN,
             Code({LIT_NAMED, 27, LIT_QUOTED, 'K', PUSH_PARAM, 8, OUT_WORD_LH, END}))
      .Entry(DotField::ROW_END, Code({LIT_NAMED, 10, END}));
  return image;
}

// Compared with DOT, the lines for BITS, FIRST_BYTE, ROW_BEGIN and ROW_END are added at the end,
// and those for BLANK_WIDTH, METHOD and PINS are gone.
const std::string kDotHorzText = Text({
    "%",
    "% out.txt",
    "%",
    "COMMENT=horizontal",
    "TYPE=DOT_HORZ",
    "ENV_NAME=HORZ",
    "LOG_NAME=horz.log",
    "FONT_PATH=fonts/horz",
    "VF_PATH=",
    "PAGE_WIDTH=8in",
    "PAGE_HEIGHT=12in",
    "FORM_LENGTH=6in",
    "RESOLUTION=180 180",
    "COLUMNS=136",
    "ONE_LINE_FEED=7",
    // An omitted value would hand the 5 to the first value.
    "MAX_WIDTH=0 5",
    "MAX_LF=255",
    "VMU=1",
    "FF_METHOD=LF",
    "S_OPTION=OFF",
    "INIT1=ESC '@",
    "INIT2=",
    "EXIT=",
    "GRAPH_MODE=REP3",
    "GRAPH_END=",
    "LINE_FEED=LF",
    "FORM_FEED=FF",
    "POS_X=CR DEC4 (pos_x+3)",
    "POS_Y=ESC 'Y",
    "DOUBLE_SIDED_LONG=",
    "DOUBLE_SIDED_SHORT=",
    "BITS=0 7",
    "FIRST_BYTE=TOP RIGHT",
    "ROW_BEGIN=ESC 'K WORD_LH pixels",
    "ROW_END=LF",
});

// One run of `pincomp -q -d in out.txt` on `file` as in.dot: how it ends,
// and what out.txt holds afterwards.
struct Decompilation {
  std::string label;
  std::string file;
  // Holds for failing runs as well: it is then the part written before the error, which the
  // program leaves in place.
  std::string text;
  // The failing runs below that use this type expect 205, the status of an invalid DOT file.
  int status = 0;
  std::string message = {};  // the line on standard error, without "*** "
};

// The name "in" is given without its extension and the program opens in.dot. An empty message
// means that standard error must stay empty, so the "*** " prefix is added just for a real
// message.
Case Decompile(const Decompilation& run) {
  return {.label = run.label,
          .args = {"-q", "-d", "in", "out.txt"},
          .files = {{"in.dot", run.file}},
          .status = run.status,
          .standardError = run.message.empty() ? "" : "*** " + run.message + "\n",
          .filesAfter = {{"out.txt", run.text}}};
}

TEST(DecompileTest, EachTypeDecompilesByteForByte) {
  RunCases({
      Decompile({.label = "DOT", .file = DotFile().Bytes(), .text = DotText()}),
      Decompile({.label = "BITMAP", .file = BitmapFile().Bytes(), .text = kBitmapText}),
      Decompile({.label = "DOT_HORZ", .file = DotHorzFile().Bytes(), .text = kDotHorzText}),
  });
}

TEST(DecompileTest, ValuesWithoutANameOrWithoutDefaults) {
  Lines keyword = kDotTextHead;
  // FF_METHOD is the last line but one of the head, with S_OPTION behind it.
  keyword[keyword.size() - 2] = "FF_METHOD=(null)";
  Lines both = kDotTextHead;
  // Index 17 is the MAX_WIDTH line. MAX_WIDTH_2 is already 0 in DotFile, so setting MAX_WIDTH_1 to
  // 0 puts both at their default and leaves the value empty.
  both[17] = "MAX_WIDTH=";
  RunCases({
      // A keyword value outside its list has no name.
      Decompile({.label = "keyword without a name",
                 .file = DotFile().Word(DotField::FF_METHOD, 7).Bytes(),
                 .text = Text(keyword) + kLongInitText + Text(kDotTextTail)}),
      Decompile({.label = "both optional values at their default",
                 .file = DotFile().Word(DotField::MAX_WIDTH_1, 0).Bytes(),
                 .text = Text(both) + kLongInitText + Text(kDotTextTail)}),
  });
}

TEST(DecompileTest, TheCommentLinesNameTheOutputOrTheInput) {
  const std::string dot = DotFile().Bytes();
  // Replaces the first "out.txt", 7 characters long, which stands in the second comment line. Each
  // call starts from a fresh DotText, so the cases do not affect each other.
  auto with_name = [](const std::string& name) {
    std::string text = DotText();
    return text.replace(text.find("out.txt"), 7, name);
  };
  // A path is reduced to its last part in the comment line, for the output file as well as for an
  // input named when the text goes to standard output.
  RunCases({
      {.label = "a directory is left out",
       .args = {"-q", "-d", "in", "sub/dir/printer.txt"},
       .files = {{"in.dot", dot}, {"sub/dir/keep", ""}},
       .filesAfter = {{"sub/dir/printer.txt", with_name("printer.txt")}}},
      {.label = "one argument: the input with .dot, the output without",
       .args = {"-q", "-d", "printer.txt"},
       .files = {{"printer.dot", dot}},
       .filesAfter = {{"printer.txt", with_name("printer.txt")}}},
      {.label = "standard output names the input",
       .args = {"-q", "-d", "@DIR@/printer", "-"},
       .files = {{"printer.dot", dot}},
       .standardOutput = with_name("printer.dot")},
  });
}

// `text` up to and including the first `last`: what stands in the output
// when the program stops right after writing `last`.
std::string Until(const std::string& text, const std::string& last) {
  // `last` must occur in `text`. For a missing one, find returns npos and the addition wraps
  // around, giving a short prefix rather than an error. The first match counts, so `last` should
  // not also occur earlier.
  return text.substr(0, text.find(last) + last.size());
}

TEST(DecompileTest, DamagedFilesEndWithWhatWasWrittenKept) {
  // The case number tells which check failed: 1 is a malformed code sequence, 2 an unknown TYPE or
  // a bad reference or text, 3 a parameter that has no name, 4 an expression that does not work
  // out.
  const std::string kCase1 = "Invalid DOT file (case 1)";
  const std::string kCase2 = "Invalid DOT file (case 2)";
  const std::string kCase3 = "Invalid DOT file (case 3)";
  const std::string kCase4 = "Invalid DOT file (case 4)";
  const std::string dot = DotText();
  const std::string bitmap = kBitmapText;
  // Entries whose end lies just outside them.
  DotImage beyond = DotFile().Entry(DotField::INIT1, Code({LIT_DEC, 5})).Pool(Code({END}));
  // Entry stores "abc" without a closing zero, and Pool puts a zero right behind it. A reader that
  // looked past the entry would find a proper end, so this shows that the search stops at the
  // entry's bound.
  DotImage unended = DotFile().Entry(DotField::LOG_NAME, "abc").Pool(std::string(1, '\0'));
  // The entry pushes two operands, and the ADD and END that would complete the sum lie behind it
  // in the pool. Nothing of the expression is written, not even the blank before it.
  DotImage expression = BitmapFile()
                            .Entry(DotField::CHECKSUM_5, Code({PUSH_PARAM, 11, PUSH_PARAM, 13}))
                            .Pool(Code({ADD, END}));
  // The expected texts also fix the order of work. A keyword and its equals sign are written
  // before the value is checked, and finished items are written before the next is decoded:
  // LIT_DEC 5 followed by a stray MUL leaves "INIT2=5". For TYPE 3 the third comment line lacks
  // even its CR LF.
  RunCases({
      // The requirements of a TYPE that does not exist.
      Decompile({.label = "TYPE 3",
                 .file = DotFile().Word(DotField::TYPE, 3).Bytes(),
                 .text = "%\r\n% out.txt\r\n%",
                 .status = 205,
                 .message = kCase2}),
      // References and texts outside their pool entry.
      Decompile({.label = "a text beyond the pool",
                 .file = DotFile().Ref(DotField::ENV_NAME, 2, 4000).Bytes(),
                 .text = Until(dot, "ENV_NAME="),
                 .status = 205,
                 .message = kCase2}),
      Decompile({.label = "a text that ends beyond its entry",
                 .file = unended.Bytes(),
                 .text = Until(dot, "LOG_NAME="),
                 .status = 205,
                 .message = kCase2}),
      Decompile({.label = "code beyond the pool",
                 .file = DotFile().Ref(DotField::GRAPH_MODE, 3, 65534).Bytes(),
                 .text = Until(dot, "GRAPH_MODE="),
                 .status = 205,
                 .message = kCase2}),
      // Code sequences.
      Decompile({.label = "an operator at the start of an item",
                 .file = DotFile().Entry(DotField::INIT2, Code({LIT_DEC, 5, MUL, END})).Bytes(),
                 .text = Until(dot, "INIT2=") + "5",
                 .status = 205,
                 .message = kCase1}),
      Decompile({.label = "a byte that is no opcode",
                 .file = DotFile().Entry(DotField::INIT2, Code({0x30, END})).Bytes(),
                 .text = Until(dot, "INIT2="),
                 .status = 205,
                 .message = kCase1}),
      Decompile({.label = "a sequence without END in its entry",
                 .file = beyond.Bytes(),
                 .text = Until(dot, "INIT1=") + "5",
                 .status = 205,
                 .message = kCase1}),
      Decompile({.label = "a parameter without a name",
                 .file = DotFile()
                             .Entry(DotField::GRAPH_MODE,
                                    Code({LIT_DEC, 1, PUSH_PARAM, 0, OUT_BYTE, END}))
                             .Bytes(),
                 .text = Until(dot, "GRAPH_MODE=") + "1",
                 .status = 205,
                 .message = kCase3}),
      Decompile(
          {.label = "an operator without its operands",
           .file =
               DotFile().Entry(DotField::POS_X, Code({PUSH_PARAM, 10, SUB, OUT_BYTE, END})).Bytes(),
           .text = Until(dot, "POS_X="),
           .status = 205,
           .message = kCase4}),
      Decompile({.label = "an expression without END in its entry",
                 .file = expression.Bytes(),
                 .text = Until(bitmap, "CHECKSUM=65535 0 WORD_HL -1"),
                 .status = 205,
                 .message = kCase4}),
  });
}

TEST(DecompileTest, AnOutputThatCannotBeWritten) {
  // The two failures differ in time and in status: a path that cannot be opened ends with 1, while
  // /dev/full opens normally and fails when data is written, which ends with 204.
  RunCases({
      {.label = "a directory that does not exist",
       .args = {"-q", "-d", "in", "no/such/out.txt"},
       .files = {{"in.dot", DotFile().Bytes()}},
       .status = 1,
       .standardError = "*** Cannot open output file `no/such/out.txt'\n"},
      {.label = "a full disk",
       .args = {"-q", "-d", "in", "/dev/full"},
       .files = {{"in.dot", DotFile().Bytes()}},
       .status = 204,
       .standardError = "*** Cannot write to output file `/dev/full'\n"},
  });
}

OldDotImage OldDot() {
  OldDotImage image;
  std::string init = Code({LIT_NAMED, 27, LIT_QUOTED, '@'});
  // Thirty hex items would go far beyond the column at which the current format breaks a line, yet
  // OldText expects them all on one.
  for (int i = 0; i < 30; ++i) init += Code({LIT_HEX, 0x1b});
  // In POS_X, OLD_DEC is followed by the width 3 and a signed 16-bit offset, low byte first: 0xfe,
  // 0xff is 0xfffe, or -2, written as "D3-2". OLD_LH likewise takes two offset bytes, OLD_L one.
  // Fields not set here, such as INIT2 and EXIT, are expected with an empty value.
  image.Field(OldField::COMMENT, "old printer")
      .Field(OldField::ENV_NAME, std::string(32, 'A'))  // a full field: the text without its zero
      .Field(OldField::LOG_NAME, "old.log")
      .Field(OldField::FONT_PATH, "fonts/old")
      .Field(OldField::PAGE_WIDTH, "8in")
      .Field(OldField::PAGE_HEIGHT, "12in")
      .Word(OldField::RESOLUTION_1, 120)
      .Word(OldField::RESOLUTION_2, 72)
      .Word(OldField::COLUMNS, 65535)
      .Word(OldField::BLANK_WIDTH, 6)
      .Word(OldField::METHOD_1, 1)
      .Word(OldField::METHOD_2, 1)
      .Word(OldField::MAX_WIDTH_2, 5)
      .Word(OldField::PINS_1, 7)
      .Word(OldField::MAX_LF, 85)
      .Word(OldField::FF_METHOD, 2)
      .Word(OldField::S_OPTION, 2)
      .Field(OldField::INIT1, init + Code({END}))
      .Field(OldField::GRAPH_MODE, Code({LIT_NAMED, 27, LIT_QUOTED, 'K', OLD_LH, 0, 0, END}))
      .Field(OldField::LINE_FEED, Code({LIT_NAMED, 13, OLD_FACTOR, 3, OLD_L, 0, END}))
      .Field(OldField::POS_X, Code({LIT_NAMED, 27, OLD_DEC, 3, 0xfe, 0xff, END}))
      .Field(OldField::FORM_FEED, Code({LIT_NAMED, 12, END}));
  return image;
}

// The old form starts its comment lines with an asterisk and has no TYPE, VMU, POS_Y or
// DOUBLE_SIDED lines. `vf_path` is the one value that varies, since the old layout keeps it in an
// optional block.
std::string OldText(const std::string& vf_path) {
  return Text({
      "*",
      "* out.txt",
      "*",
      "COMMENT=old printer",
      "ENV_NAME=" + std::string(32, 'A'),
      "LOG_NAME=old.log",
      "FONT_PATH=fonts/old",
      "VF_PATH=" + vf_path,
      "PAGE_WIDTH=8in",
      "PAGE_HEIGHT=12in",
      "FORM_LENGTH=",
      "RESOLUTION=120 72",
      "COLUMNS=65535",
      "ONE_LINE_FEED=",
      "BLANK_WIDTH=6",
      "METHOD=1 1",
      "MAX_WIDTH=0 5",
      "PINS=7 0",
      "MAX_LF=85",
      "FF_METHOD=FF",
      "S_OPTION=DOUBLE_STRIKE",
      // Nothing is broken under the old format.
      "INIT1=ESC '@ " + Repeat("0x1B", 30),
      "INIT2=",
      "EXIT=",
      "GRAPH_MODE=ESC 'K LH+0",
      "GRAPH_END=",
      "LINE_FEED=CR L*3+0",
      "FORM_FEED=FF",
      "POS_X=ESC D3-2",
  });
}

TEST(DecompileTest, OldFilesDecompileInTheOldFormWithOptionO) {
  // 64 items LIT_DEC 130 fill the field without an END.
  const std::string unended(128, static_cast<char>(LIT_DEC));
  std::string old_text = OldText("");
  // The first two cases also give -d and -o in both orders. Bytes(2) produces the file with its
  // second block, the one that holds VF_PATH. In the last case each pair of bytes is read as one
  // item, 128 / 2 = 64, and the error comes at the end of the field, after all of them are
  // written.
  RunCases({
      {.label = "without the VF_PATH block",
       .args = {"-q", "-d", "-o", "in", "out.txt"},
       .files = {{"in.dot", OldDot().Bytes()}},
       .filesAfter = {{"out.txt", OldText("")}}},
      {.label = "with the VF_PATH block",
       .args = {"-q", "-o", "-d", "in", "out.txt"},
       .files = {{"in.dot", OldDot().Field(OldField::VF_PATH, "fonts/vf").Bytes(2)}},
       .filesAfter = {{"out.txt", OldText("fonts/vf")}}},
      {.label = "a code field without END",
       .args = {"-q", "-d", "-o", "in", "out.txt"},
       .files = {{"in.dot", OldDot().Field(OldField::EXIT, unended).Bytes()}},
       .status = 205,
       .standardError = "*** Invalid DOT file (case 1)\n",
       .filesAfter = {{"out.txt", Until(old_text, "EXIT=") + Repeat("130", 64)}}},
  });
}

}  // namespace
}  // namespace pincomp::e2e
