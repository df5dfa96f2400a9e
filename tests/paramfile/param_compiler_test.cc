/*
 * Checks how lines of a parameter description become a ParamImage, first one reading step at a
 * time and then by whole compiles. The steps share the read position of the line reader: a number
 * or keyword is taken together with the blanks after it, which leaves the position at the next
 * value. ScannedLine sets up that position for a single line, while CompileParameterFile runs over
 * a full description. A refused value ends the compile with status 3 and the number of its line;
 * declarations that are missing or forbidden are gathered into one Failure instead.
 */
#include "paramfile/param_compiler.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/failure.h"
#include "driver/line_reader.h"
#include "model/decl_table.h"
#include "model/dot_header.h"
#include "model/param_image.h"
#include "model/pool.h"
#include "paramfile/old_header_converter.h"
#include "test_support.h"

namespace pincomp {
namespace {

// A compiler whose input stands in line `lineNo` (4 unless given), which
// holds `text`, with the read position at the line's start: for the steps
// that read the values of one declaration line.
class ScannedLine {
 public:
  // Puts lineNo - 1 empty lines before the text, so that error messages name the line asked for.
  // For 4 that is three newlines, then the text as the fourth line. lineNo must be at least 1,
  // since it gives the count of newlines.
  explicit ScannedLine(const std::string& text, int lineNo = 4)
      : input_(std::string(lineNo - 1, '\n') + text + "\n"), compiler(input_.lines, image) {
    // The last of these reads makes the text the current line; the ones before it pass over the
    // empty lines.
    for (int i = 0; i < lineNo; ++i) input_.lines.ReadLine();
  }

  // What is left of the line after the read position.
  const char* Rest() const { return input_.lines.Scan(); }

 private:
  // Members are built in the order of their declaration, and the compiler is given input_.lines
  // and image. Both must therefore stay above it.
  testing::TextInput input_;

 public:
  ParamImage image;
  ParamCompiler compiler;
};

TEST(ParamCompilerTest, SplitDeclarationTakesEverythingBeforeTheFirstEquals) {
  testing::TextInput input(
      "* comment\n"
      "\n"
      "  type=\t bitmap \n"
      "TYPE =BITMAP\n"
      "Pins 0 7\n"
      "=5\n"
      "a=b=c\n"
      "   % comment\n");
  ParamImage image;
  ParamCompiler compiler(input.lines, image);
  struct {
    const char* name;
    const char* values;  // null: the line has no '='
    int line;
  } expected[] = {
      {"TYPE", "bitmap ", 3}, {"TYPE ", "BITMAP", 4}, {"", nullptr, 5},
      {"", "5", 6},           {"A", "b=c", 7},
  };
  // Starts with a text that no line gives, so a name left unset would show.
  std::string name = "stale";
  for (const auto& e : expected) {
    ASSERT_TRUE(compiler.SplitDeclaration(&name));
    EXPECT_EQ(name, e.name);
    if (e.values == nullptr) {
      // A line without an equals sign and the line "=5" both give an empty name. Only the null
      // read position tells the first from the second.
      EXPECT_EQ(input.lines.Scan(), nullptr);
    } else {
      EXPECT_STREQ(input.lines.Scan(), e.values);
    }
    EXPECT_EQ(input.lines.LineNo(), e.line);
  }
  // The indented comment at the end is no declaration either, so the input is used up and the
  // result is false.
  EXPECT_FALSE(compiler.SplitDeclaration(&name));
}

// A dimension is an optional sign, digits with at most one point, and a lower-case unit of two
// letters right behind them, in 16 characters at most. Digits may be lacking before or after the
// point but not on both sides: 12.pc and .5pt pass, .cm does not.
TEST(ParamCompilerTest, CheckDimension) {
  struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"210mm", true},
      {"8.5in", true},
      {"-1.5cm", true},
      {".5pt", true},
      {"+3px", true},
      {"12.pc", true},
      {"0bp", true},
      {"1dd", true},
      {"1cc", true},
      {"1sp", true},
      {"1234567890123.mm", true},    // 16 characters
      {"1234567890123.4mm", false},  // 17
      {"mm", false},                 // a unit alone
      {"210", false},                // no unit
      {"210 mm", false},
      {"210mm ", false},
      {"210MM", false},
      {"1e3mm", false},
      {"210m", false},
      {"210mmm", false},
      {"210xy", false},
      {"1.2.3mm", false},
      {"+-1mm", false},
      {"1-2mm", false},
      {".cm", false},
      {"-mm", false},
      {"", false},
  };
  // One line serves all the cases, because CheckDimension is given its text as an argument. The
  // line is there for its number, 9, in the message.
  ScannedLine line("", 9);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.valid) {
      // An accepted text has no result to look at; the check passes by returning.
      line.compiler.CheckDimension(c.text);
    } else {
      ProgramExit exit = testing::ExpectExit([&] { line.compiler.CheckDimension(c.text); });
      EXPECT_EQ(exit.status, 3);
      EXPECT_EQ(exit.text, "*** Illegal number or unit of measure in line 9\n");
    }
  }
}

TEST(ParamCompilerTest, ReadNumberValue) {
  struct {
    const char* line;
    bool required;
    int64_t value;
    bool fromLine;
    const char* rest;
  } cases[] = {
      {"240 216", true, 240, true, "216"},
      {"-5\t x", true, -5, true, "x"},
      {"+7   ", true, 7, true, ""},
      {"-0", true, 0, true, ""},
      {"007", true, 7, true, ""},
      {"2147483647", true, 2147483647, true, ""},
      {"-2147483648", true, -2147483648LL, true, ""},
      {"", false, 33, false, ""},  // the default, unchecked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScannedLine line(c.line);
    // The default 33 is no value of the other cases. When the line is empty and no number is
    // required, it comes back with fromLine false, which tells a default from the same number
    // written out.
    NumberValue number = line.compiler.ReadNumberValue(33, c.required);
    EXPECT_EQ(number.value, c.value);
    EXPECT_EQ(number.fromLine, c.fromLine);
    EXPECT_STREQ(line.Rest(), c.rest);
  }
}

// However many digits a number has, it reads as a value that no 32-bit
// field holds, so that no range check can pass it.
TEST(ParamCompilerTest, ReadNumberValueKeepsNumbersBeyond32BitsBeyondThem) {
  // Thirty nines are too many even for 64 bits, and 4294967297 is 2^32 + 1, whose low 32 bits are
  // just 1. Neither may wrap round to a small number.
  const std::string huge(30, '9');
  for (const std::string& text : {std::string("4294967297"), huge}) {
    SCOPED_TRACE(text);
    ScannedLine positive(text);
    // Above the largest unsigned value is also above the largest signed one, so the check covers
    // both kinds of 32-bit field.
    EXPECT_GT(positive.compiler.ReadNumberValue(0, true).value, int64_t{UINT32_MAX});
    ScannedLine negative("-" + text);
    EXPECT_LT(negative.compiler.ReadNumberValue(0, true).value, int64_t{INT32_MIN});
  }
}

// Only an empty line is reported as a missing number, and only because a number is required here.
// Anything else must be an optional sign and decimal digits up to a blank or the end of the line:
// a comma does not separate values, and 0x10 is not read as hexadecimal.
TEST(ParamCompilerTest, ReadNumberValueRefusesWhatIsNoNumber) {
  struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"", "*** Number required in line 4\n"},   {"240,216", "*** Invalid number in line 4\n"},
      {"12x", "*** Invalid number in line 4\n"}, {"abc", "*** Invalid number in line 4\n"},
      {"-", "*** Invalid number in line 4\n"},   {"- 5", "*** Invalid number in line 4\n"},
      {"+-5", "*** Invalid number in line 4\n"}, {"0x10", "*** Invalid number in line 4\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScannedLine line(c.line);
    ProgramExit exit = testing::ExpectExit([&] { line.compiler.ReadNumberValue(0, true); });
    EXPECT_EQ(exit.status, 3);
    EXPECT_EQ(exit.text, c.message);
  }
}

// The whole word up to the next blank is compared, without regard to case: dot_Horz gives 2
// although it begins with DOT, which is 0.
TEST(ParamCompilerTest, ReadKeywordValue) {
  const NameTable types = KeywordLists[KEYWORDS_TYPE];
  struct {
    const char* line;
    uint16_t value;
    const char* rest;
  } cases[] = {
      {"BITMAP", 1, ""},
      {"dot_Horz \t RIGHT", 2, "RIGHT"},
      {"Dot", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScannedLine line(c.line);
    // DOT has the value 0, which a new header holds anyway. The 99 makes sure that the 0 found
    // afterwards was stored.
    line.image.header.SetWord(DotField::TYPE, 99);
    line.compiler.ReadKeywordValue(DotField::TYPE, types);
    EXPECT_EQ(line.image.header.Word(DotField::TYPE), c.value);
    EXPECT_STREQ(line.Rest(), c.rest);
  }
}

TEST(ParamCompilerTest, ReadKeywordValueRefusesWordsOutsideItsList) {
  // The message shows the word upper-cased and cut to 99 characters, so of these 150 letters the
  // last 51 are missing from it.
  const std::string long_word(150, 'b');
  struct {
    std::string line;
    std::string message;
  } cases[] = {
      {"dots", "*** Invalid keyword `DOTS' in line 4\n"},
      {"DO", "*** Invalid keyword `DO' in line 4\n"},
      {"DOT,", "*** Invalid keyword `DOT,' in line 4\n"},
      {"", "*** Invalid keyword `' in line 4\n"},
      {long_word, "*** Invalid keyword `" + std::string(99, 'B') + "' in line 4\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScannedLine line(c.line);
    ProgramExit exit = testing::ExpectExit(
        [&] { line.compiler.ReadKeywordValue(DotField::TYPE, KeywordLists[KEYWORDS_TYPE]); });
    EXPECT_EQ(exit.status, 3);
    EXPECT_EQ(exit.text, c.message);
  }
}

// The compiler takes every keyword of the list of each keyword row, in any
// case, and stores the value whose NameOf is that keyword again.
TEST(ParamCompilerTest, EveryKeywordOfEveryRowIsReadAsItsValue) {
  // A continuation row has an empty name and not a null one, so the loop goes through those rows
  // as well and stops only at the end of the table.
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    if (row->kind != DeclKind::KEYWORD) continue;
    // For a keyword row aux is the index of its list in KeywordLists, which is why rows of other
    // kinds are skipped first.
    const NameTable list = KeywordLists[row->aux];
    for (const NameTableRow* keyword = list; keyword->name != nullptr; ++keyword) {
      std::string written = keyword->name;
      // The cast to unsigned char is needed because tolower is undefined for a negative char other
      // than EOF.
      for (char& c : written) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // The offset of the field is part of the trace because a continuation row has no name that
      // could tell it from its neighbours.
      SCOPED_TRACE(written + " at " + std::to_string(FieldOffset(row->target)));
      ScannedLine line(written);
      line.image.header.SetWord(row->target, 99);
      line.compiler.ReadKeywordValue(row->target, list);
      EXPECT_EQ(line.image.header.Word(row->target), keyword->value);
      // NameOf gives the first row with a value, so this also fails if two keywords of one list
      // share a value.
      EXPECT_STREQ(NameOf(line.image.header.Word(row->target), list), keyword->name);
      EXPECT_STREQ(line.Rest(), "");
    }
  }
}

// Each line is compiled as the first line of a description; a second line
// that is no declaration stops the compile right after it, so a value that
// the first line stored can be looked at.
TEST(ParamCompilerTest, ValuesAreComparedWithTheirRowByTheirTrueValue) {
  const std::string huge(30, '9');
  const std::string out_of_range = "*** Number out of range in line 1\n";
  const std::string illegal = "*** Illegal number in line 1\n";
  const std::string accepted = "*** Missing declaration in line 2\n";
  // The numbers are chosen to look valid once cut to the width of a field: 65537 is 1 in 16 bits,
  // and -65532 is 4, which ALIGN_WIDTH accepts. They are refused only if the check comes before
  // the cut. A value outside a span is out of range, while one that ALIGN_WIDTH does not list is
  // an illegal number.
  struct {
    std::string line;
    std::string message;
    DotField field = DotField::MAGIC;
    int width = 0;  // of the field to look at; 0 for none
    uint32_t stored = 0;
  } cases[] = {
      {"BLANK_WIDTH=255", accepted, DotField::BLANK_WIDTH, 2, 255},
      {"BLANK_WIDTH=256", out_of_range},
      {"BLANK_WIDTH=0", out_of_range},
      {"BLANK_WIDTH=65537", out_of_range},  // its low 16 bits are 1
      {"RESOLUTION=1 32767", accepted, DotField::RESOLUTION_2, 2, 32767},
      {"RESOLUTION=1 32768", out_of_range},
      {"ALIGN_WIDTH=4", accepted, DotField::ALIGN_WIDTH, 2, 4},
      {"ALIGN_WIDTH=3", illegal},
      {"ALIGN_WIDTH=65537", illegal},
      {"ALIGN_WIDTH=-65532", illegal},
      {"ALIGN_WIDTH=4294967297", illegal},
      {"ALIGN_WIDTH=" + huge, illegal},
      // The first two CHECKSUM values fill 16-bit fields.
      {"CHECKSUM=65535 0 BYTE 0 (VALUE)", accepted, DotField::CHECKSUM_1, 2, 65535},
      {"CHECKSUM=0 -32768 BYTE 0 (VALUE)", accepted, DotField::CHECKSUM_2, 2, 0x8000},
      {"CHECKSUM=65536 0 BYTE 0 (VALUE)", out_of_range},
      {"CHECKSUM=0 -32769 BYTE 0 (VALUE)", out_of_range},
      {"CHECKSUM=0 0 BYTE 2147483647 (VALUE)", accepted, DotField::CHECKSUM_4, 4, 0x7fffffff},
      {"CHECKSUM=0 0 BYTE -2147483647 (VALUE)", accepted, DotField::CHECKSUM_4, 4, 0x80000001},
      {"CHECKSUM=0 0 BYTE 2147483648 (VALUE)", out_of_range},
      {"CHECKSUM=0 0 BYTE -2147483648 (VALUE)", out_of_range},
      {"CHECKSUM=0 0 BYTE 4294967297 (VALUE)", out_of_range},
      {"CHECKSUM=0 0 BYTE " + huge + " (VALUE)", out_of_range},
      {"CHECKSUM=0 0 BYTE -" + huge + " (VALUE)", out_of_range},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    testing::TextInput input(c.line + "\n=\n");
    ParamImage image;
    ProgramExit exit = testing::ExpectExit([&] { CompileParameterFile(input.lines, image); });
    EXPECT_EQ(exit.status, 3);
    EXPECT_EQ(exit.text, c.message);
    if (c.width == 2) {
      // Negative values are stored in two's complement and read back unsigned, so -32768 is found
      // as 0x8000.
      EXPECT_EQ(image.header.Word(c.field), c.stored);
    } else if (c.width == 4) {
      // The fourth CHECKSUM value has limits of equal size on both sides: -2147483647 is stored as
      // 0x80000001, while -2147483648 is refused although 32 bits could hold it.
      EXPECT_EQ(image.header.Long(c.field), c.stored);
    }
  }
}

// Every declaration that the TYPE requires but the description lacks, or
// forbids but it has, is a note of the one error, in the order of the
// declaration table, with the name of the declaration's line alone.
TEST(ParamCompilerTest, MissingAndForbiddenDeclarationsAreTheNotesOfOneError) {
  // BITMAP requires a set of declarations of which none is given here, and forbids COLUMNS, so
  // both kinds of note turn up in one compile.
  testing::TextInput input("TYPE=BITMAP\nCOLUMNS=80\n");
  ParamImage image;
  // The Failure is caught as it is thrown, because its message, line and notes are looked at one
  // by one.
  try {
    CompileParameterFile(input.lines, image);
    ADD_FAILURE() << "the compile did not end with an error";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.status, 3);
    EXPECT_EQ(failure.message, "Some declarations are missing or not allowed");
    EXPECT_EQ(failure.line, 0);
    // Missing and forbidden declarations are not grouped. COLUMNS comes between RESOLUTION and
    // ALIGN_WIDTH, its place in the table.
    const std::vector<std::string> notes = {
        "Missing declaration: ENV_NAME",    "Missing declaration: LOG_NAME",
        "Missing declaration: FONT_PATH",   "Missing declaration: PAGE_WIDTH",
        "Missing declaration: PAGE_HEIGHT", "Missing declaration: RESOLUTION",
        "Forbidden declaration: COLUMNS",   "Missing declaration: ALIGN_WIDTH",
        "Missing declaration: BITS",        "Missing declaration: FIRST_BYTE",
        "Missing declaration: COMPRESS",    "Missing declaration: EXTENSION",
        "Missing declaration: HEADER",      "Missing declaration: TRAILER",
        "Missing declaration: ROW_BEGIN",   "Missing declaration: ROW_END",
        "Missing declaration: CHECKSUM",
    };
    EXPECT_EQ(failure.notes, notes);
  }
}

// Two descriptions of different TYPEs, which between them have a value of
// every kind; the environment names are upper-cased in the pool.
const char* const kDotDescription =
    "COMMENT=eight pins\n"
    "ENV_NAME=nine\n"
    "LOG_NAME=nine.log\n"
    "FONT_PATH=fonts/nine\n"
    "PAGE_WIDTH=8.5in\n"
    "PAGE_HEIGHT=11in\n"
    "RESOLUTION=240 216\n"
    "COLUMNS=80\n"
    "ONE_LINE_FEED=3\n"
    "BLANK_WIDTH=24\n"
    "METHOD=1 1\n"
    "MAX_WIDTH=1920 8\n"
    "PINS=0 7\n"
    "MAX_LF=85\n"
    "FF_METHOD=FF\n"
    "S_OPTION=SLOW\n"
    "INIT1=ESC '@ ESC \"3\" L+0\n"
    "INIT2=\n"
    "EXIT=FF\n"
    "GRAPH_MODE=ESC '* 39 LH+0\n"
    "GRAPH_END=CR\n"
    "LINE_FEED=ESC 'J L*3+0\n"
    "FORM_FEED=FF\n"
    "POS_X=ESC '$ LH+0\n";
// TRAILER and ROW_END are required with this TYPE, and an empty value is enough to count as given.
// In CHECKSUM both -1 and 65535 fit a 16-bit field and become 0xFFFF there, and -2147483647 is the
// lowest fourth value accepted.
const char* const kBitmapDescription =
    "TYPE=BITMAP\n"
    "ENV_NAME=raster\n"
    "LOG_NAME=raster.log\n"
    "FONT_PATH=fonts/raster\n"
    "VF_PATH=vf\n"
    "PAGE_WIDTH=210mm\n"
    "PAGE_HEIGHT=297mm\n"
    "RESOLUTION=300 300\n"
    "ALIGN_WIDTH=4\n"
    "BITS=7 0\n"
    "FIRST_BYTE=TOP RIGHT\n"
    "COMPRESS=PCX\n"
    "EXTENSION=ras\n"
    "HEADER=\"RA\" LONG_LH (FILE_SIZE)\n"
    "TRAILER=\n"
    "ROW_BEGIN=0x1b 033 ^A\n"
    "ROW_END=\n"
    "CHECKSUM=-1 65535 WORD_HL -2147483647 ((VALUE >> 8) & 0xff)\n";

// What an image holds, as bytes that a failed comparison shows.
struct ImageBytes {
  // The old half of the image is left out on purpose: a conversion in an earlier step may have
  // filled it, and it is no part of a version 3 file.
  uint16_t version;
  std::string header;
  std::string pool;
  bool operator==(const ImageBytes&) const = default;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// namespace of ImageBytes. PrintToString writes unprintable bytes as escapes, which keeps the
// zeros of header and pool visible.
void PrintTo(const ImageBytes& image, std::ostream* out) {
  *out << "version " << image.version << ", header " << ::testing::PrintToString(image.header)
       << ", pool " << ::testing::PrintToString(image.pool);
}

// Takes copies, so the result stays valid when the image is compiled into again or goes away.
ImageBytes BytesOf(const ParamImage& image) {
  return {image.version, std::string(image.header.bytes.begin(), image.header.bytes.end()),
          std::string(image.pool.Bytes().begin(), image.pool.Bytes().end())};
}

// The image is handed on as it is, with whatever an earlier step left in it; clearing it is up to
// CompileParameterFile.
void Compile(const std::string& description, ParamImage& image) {
  testing::TextInput input(description);
  CompileParameterFile(input.lines, image);
}

// A compile starts from an empty image and a compiler of its own: what an
// earlier compile in the same process left in the image, or in anything
// else, does not reach the image it makes.
TEST(ParamCompilerTest, ACompileGivesTheSameImageWhateverRanBeforeIt) {
  using Description = const std::string&;
  // Each entry is given the description under test, the other one, and the image in which it is to
  // leave its traces.
  struct {
    const char* label;
    std::function<void(Description, Description, ParamImage&)> before;
  } earlier[] = {
      {"the same compile",
       [](Description same, Description, ParamImage& image) { Compile(same, image); }},
      {"the same compile twice",
       [](Description same, Description, ParamImage& image) {
         Compile(same, image);
         Compile(same, image);
       }},
      {"the other description's compile",
       [](Description, Description other, ParamImage& image) { Compile(other, image); }},
      {"a compile that failed after most lines",
       [](Description same, Description, ParamImage& image) {
         // The bad line is added at the end, so the lines before it have already been compiled
         // into the image when the error comes. ExpectExit takes the error, and the test goes on
         // with what is left.
         testing::ExpectExit([&] { Compile(same + "VMU=x\n", image); });
       }},
      {"a compile converted to the old layout",
       [](Description same, Description, ParamImage& image) {
         Compile(same, image);
         // The image now holds the old layout, and the compile that follows must still end with
         // version 3 and the same header and pool.
         NewToOldHeader(image);
       }},
      {"a compile converted to the old layout and back",
       [](Description same, Description, ParamImage& image) {
         Compile(same, image);
         NewToOldHeader(image);
         OldToNewHeader(image);
       }},
  };
  const std::string descriptions[] = {kDotDescription, kBitmapDescription};
  for (int i = 0; i < 2; ++i) {
    const std::string& description = descriptions[i];
    // The expected bytes come from an image that nothing has touched before.
    ParamImage fresh;
    Compile(description, fresh);
    const ImageBytes expected = BytesOf(fresh);
    ASSERT_EQ(expected.version, CURRENT_DOT_VERSION);
    for (const auto& e : earlier) {
      SCOPED_TRACE(description.substr(0, 12) + " after " + e.label);
      // A new image for each entry, so that a difference can only come from the steps of that
      // entry.
      ParamImage image;
      // The index 1 - i picks the other description: 1 for the first and 0 for the second.
      e.before(description, descriptions[1 - i], image);
      Compile(description, image);
      EXPECT_EQ(BytesOf(image), expected);
    }
  }
}

}  // namespace
}  // namespace pincomp
