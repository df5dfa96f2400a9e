#include "paramfile/param_compiler.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "driver/command_line.h"
#include "driver/line_reader.h"
#include "model/decl_table.h"
#include "model/dot_header.h"
#include "model/pool.h"
#include "test_support.h"

namespace pincomp {
namespace {

// Makes `text` the current line, scanned from its start, as line 4.
void ScanLine(const std::string& text) {
  LineBuf = text;
  ScanPtr = LineBuf.c_str();
  LineNo = 4;
}

void ResetImage() {
  testing::SelectCommand('c');
  PoolReset();
  std::memset(DotHeader, 0, DOT_HEADER_BYTES);
}

TEST(ParamCompilerTest, SplitDeclarationTakesEverythingBeforeTheFirstEquals) {
  testing::SetInput(
      "* comment\n"
      "\n"
      "  type=\t bitmap \n"
      "TYPE =BITMAP\n"
      "Pins 0 7\n"
      "=5\n"
      "a=b=c\n"
      "   % comment\n");
  struct {
    const char* name;
    const char* values;  // null: the line has no '='
    int line;
  } expected[] = {
      {"TYPE", "bitmap ", 3}, {"TYPE ", "BITMAP", 4}, {"", nullptr, 5},
      {"", "5", 6},           {"A", "b=c", 7},
  };
  std::string name = "stale";
  for (const auto& e : expected) {
    ASSERT_TRUE(SplitDeclaration(&name));
    EXPECT_EQ(name, e.name);
    if (e.values == nullptr) {
      EXPECT_EQ(ScanPtr, nullptr);
    } else {
      EXPECT_STREQ(ScanPtr, e.values);
    }
    EXPECT_EQ(LineNo, e.line);
  }
  EXPECT_FALSE(SplitDeclaration(&name));
}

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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LineNo = 9;
    if (c.valid) {
      CheckDimension(c.text);
    } else {
      ProgramExit exit = testing::ExpectExit([&] { CheckDimension(c.text); });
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
    ScanLine(c.line);
    NumberValue number = ReadNumberValue(33, c.required);
    EXPECT_EQ(number.value, c.value);
    EXPECT_EQ(number.fromLine, c.fromLine);
    EXPECT_STREQ(ScanPtr, c.rest);
  }
}

// However many digits a number has, it reads as a value that no 32-bit
// field holds, so that no range check can pass it.
TEST(ParamCompilerTest, ReadNumberValueKeepsNumbersBeyond32BitsBeyondThem) {
  const std::string huge(30, '9');
  for (const std::string& line : {std::string("4294967297"), huge}) {
    SCOPED_TRACE(line);
    ScanLine(line);
    EXPECT_GT(ReadNumberValue(0, true).value, int64_t{UINT32_MAX});
    ScanLine("-" + line);
    EXPECT_LT(ReadNumberValue(0, true).value, int64_t{INT32_MIN});
  }
}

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
    ScanLine(c.line);
    ProgramExit exit = testing::ExpectExit([] { ReadNumberValue(0, true); });
    EXPECT_EQ(exit.status, 3);
    EXPECT_EQ(exit.text, c.message);
  }
}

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
    ScanLine(c.line);
    SetHeaderWord(DotField::TYPE, 99);
    ReadKeywordValue(DotField::TYPE, types);
    EXPECT_EQ(HeaderWord(DotField::TYPE), c.value);
    EXPECT_STREQ(ScanPtr, c.rest);
  }
}

TEST(ParamCompilerTest, ReadKeywordValueRefusesWordsOutsideItsList) {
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
    ScanLine(c.line);
    ProgramExit exit =
        testing::ExpectExit([] { ReadKeywordValue(DotField::TYPE, KeywordLists[KEYWORDS_TYPE]); });
    EXPECT_EQ(exit.status, 3);
    EXPECT_EQ(exit.text, c.message);
  }
}

// The compiler takes every keyword of the list of each keyword row, in any
// case, and stores the value whose NameOf is that keyword again.
TEST(ParamCompilerTest, EveryKeywordOfEveryRowIsReadAsItsValue) {
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    if (row->kind != DeclKind::KEYWORD) continue;
    const NameTable list = KeywordLists[row->aux];
    for (const NameTableRow* keyword = list; keyword->name != nullptr; ++keyword) {
      std::string written = keyword->name;
      for (char& c : written) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      SCOPED_TRACE(written + " at " + std::to_string(FieldOffset(row->target)));
      ScanLine(written);
      SetHeaderWord(row->target, 99);
      ReadKeywordValue(row->target, list);
      EXPECT_EQ(HeaderWord(row->target), keyword->value);
      EXPECT_STREQ(NameOf(HeaderWord(row->target), list), keyword->name);
      EXPECT_STREQ(ScanPtr, "");
    }
  }
}

// Each line is compiled as the first line of a description; a second line
// that is no declaration stops the run right after it, so a value that the
// first line stored can be looked at.
TEST(ParamCompilerTest, ValuesAreComparedWithTheirRowByTheirTrueValue) {
  const std::string huge(30, '9');
  const std::string out_of_range = "*** Number out of range in line 1\n";
  const std::string illegal = "*** Illegal number in line 1\n";
  const std::string accepted = "*** Missing declaration in line 2\n";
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
    ResetImage();
    testing::SetInput(c.line + "\n=\n");
    ProgramExit exit = testing::ExpectExit(CompileParameterFile);
    EXPECT_EQ(exit.status, 3);
    EXPECT_EQ(exit.text, c.message);
    if (c.width == 2) {
      EXPECT_EQ(HeaderWord(c.field), c.stored);
    } else if (c.width == 4) {
      EXPECT_EQ(HeaderLong(c.field), c.stored);
    }
  }
}

}  // namespace
}  // namespace pincomp
