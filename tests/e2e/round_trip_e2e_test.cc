// A decompiled description compiles back to what it says: for every
// description x that compiles, the text t = d(c(x)) compiles, and d(c(t))
// gives t again byte for byte. (The first recompile need not give the same
// file as c(x): the pool follows the description's order, and absent texts
// become empty ones.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/descriptions.h"
#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

// Compiles <name>.txt in `dir` into <name>.dot and decompiles that into
// <name>.txt again, so that the comment lines name the same file each time;
// returns the text.
std::optional<std::string> CompileAndDecompile(const TempDir& dir, const std::string& name) {
  RunResult compiled = RunPincomp(dir, {"-q", "-c", name + ".txt"});
  EXPECT_EQ(compiled.status, 0) << compiled.standardError;
  RunResult decompiled = RunPincomp(dir, {"-q", "-d", name + ".dot", name + ".txt"});
  EXPECT_EQ(decompiled.status, 0) << decompiled.standardError;
  EXPECT_EQ(compiled.standardError + decompiled.standardError, "");
  return dir.Read(name + ".txt");
}

// A description and the name of its file.
struct Description {
  std::string name;
  std::string text;
};

void CheckFixedPoint(const Description& description) {
  SCOPED_TRACE(description.name);
  TempDir dir;
  dir.Write(description.name + ".txt", description.text);
  std::optional<std::string> text = CompileAndDecompile(dir, description.name);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(CompileAndDecompile(dir, description.name), text);
}

void CheckFixedPoints(const std::vector<Description>& descriptions) {
  for (const Description& description : descriptions) CheckFixedPoint(description);
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(RoundTripTest, EveryShippedExampleIsAFixedPoint) {
  std::vector<std::filesystem::path> examples;
  for (const auto& entry : std::filesystem::directory_iterator(PINCOMP_EXAMPLES_DIR)) {
    if (entry.path().extension() == ".txt") examples.push_back(entry.path());
  }
  std::sort(examples.begin(), examples.end());
  ASSERT_FALSE(examples.empty());
  for (const std::filesystem::path& example : examples) {
    CheckFixedPoint({.name = example.stem().string(), .text = ReadFileBytes(example.string())});
  }
}

TEST(RoundTripTest, TheDescriptionsOfTheTestsAreFixedPoints) {
  CheckFixedPoints({
      {.name = "dot", .text = Join(kDot)},
      {.name = "bitmap", .text = Join(kBitmap)},
      {.name = "horz", .text = Join(kDotHorz)},
      {.name = "smallest", .text = kDescription},
  });
}

// Descriptions with what is hard to write back: position references with
// factors and offsets, sequences that need continuation lines, strings
// longer than one string item, texts with blanks and percent signs, an
// optional value of 0 before one that is not, an expression longer than a
// line, and every notation of a literal byte.
TEST(RoundTripTest, DescriptionsThatStretchTheWriterAreFixedPoints) {
  const std::string long_string(300, 's');
  CheckFixedPoints({
      {.name = "dot",
       .text = Join({
           "COMMENT= 100% dot matrix, two blanks at the end  ",
           "ENV_NAME=Dot",
           "LOG_NAME=dot.log",
           "FONT_PATH=fonts/dot",
           "VF_PATH=vf path",
           "PAGE_WIDTH=-.5in",
           "PAGE_HEIGHT=11in",
           "RESOLUTION=240 216",
           "COLUMNS=80",
           "ONE_LINE_FEED=",
           "BLANK_WIDTH=255",
           "METHOD=8 6",
           "MAX_WIDTH=1920",
           "PINS=0 7",
           "MAX_LF=85",
           "FF_METHOD=LF",
           "S_OPTION=OFF",
           "INIT1=ESC '@ L*3+0 H-1 LH+300 HL+0 D4*10-5 D9+65535 REP256 REP1",
           "INIT2=\"" + long_string + "\" '  '' '\" 0x00 000 0377 ^@ ^_ DEL NUL TAB HT",
           "EXIT=" + std::string(40, ' ') + "ESC '@ ESC '@ ESC '@ ESC '@ ESC '@ \\",
           "  ESC '@ ESC '@ ESC '@ ESC '@ ESC '@ ESC '@ ESC '@ ESC '@ ESC '@ \\",
           "  ESC '@ ESC '@",
           "GRAPH_MODE=ESC '* 39 LH+0",
           "GRAPH_END=",
           "LINE_FEED=ESC 'J L+0 DEC9 (((line_feed * 2) + 1) - (-5 - ~1))",
           "FORM_FEED=FF",
           "POS_X=ESC '$ WORD_LH ((POS_X >> 1) << 2) WORD_HL (POS_X = (1 < 2))",
           "POS_Y=LONG_LH 0x7fffffff LONG_HL 2147483647 BYTE 0xff WORD_LH 256",
       })},
      {.name = "bitmap",
       .text = Join({
           "TYPE=BITMAP",
           "ENV_NAME=bmp",
           "LOG_NAME=bmp.log",
           "FONT_PATH=fonts",
           "PAGE_WIDTH=210mm",
           "PAGE_HEIGHT=297mm",
           "RESOLUTION=300 300",
           "ALIGN_WIDTH=1",
           "BITS=0 7",
           "FIRST_BYTE=BOTTOM RIGHT",
           "COMPRESS=MSP",
           "EXTENSION=",
           "HEADER=\"BM\" LONG_LH (62 + (((WIDTH + 31) / 32) * 4 * HEIGHT)) 0 0 0 0",
           "TRAILER=LONG_HL (file_size % 7 % 3) BYTE (vmu & 1 & 3) BYTE (vmu | 1 | 2)",
           "ROW_BEGIN=BYTE (value ^ 0x55 ^ 0xaa)",
           "ROW_END=",
           "CHECKSUM=-32768 65535 LONG_HL -2147483647 ((((CHECKSUM + VALUE) * 31) % "
           "65521) + (((CHECKSUM >> 8) & 0xff) ^ ((VALUE << 3) | (VALUE / 5))))",
       })},
      {.name = "horz",
       .text = Join({
           "TYPE=DOT_HORZ",
           "ENV_NAME=horz",
           "LOG_NAME=horz.log",
           "FONT_PATH=fonts",
           "PAGE_WIDTH=8in",
           "PAGE_HEIGHT=12in",
           "FORM_LENGTH=",
           "RESOLUTION=180 180",
           "COLUMNS=136",
           "ONE_LINE_FEED=24",
           "MAX_WIDTH=",
           "MAX_LF=255",
           "VMU=1",
           "FF_METHOD=FF",
           "S_OPTION=SLOW",
           "INIT1=",
           "INIT2=",
           "EXIT=",
           "LINE_FEED=LF",
           "FORM_FEED=FF",
           "POS_X=CR",
           "DOUBLE_SIDED_LONG=ESC '& DEC1 (1)",
           "BITS=7 0",
           "FIRST_BYTE=TOP LEFT",
           "ROW_BEGIN=ESC 'K WORD_LH (PIXELS)",
           "ROW_END=LF",
       })},
  });
}

}  // namespace
}  // namespace pincomp::e2e
