#include "code/code_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "code_bytes.h"
#include "driver/in_stream.h"
#include "driver/text_writer.h"
#include "model/name_table.h"
#include "model/old_layout.h"
#include "test_support.h"

namespace pincomp {
namespace {

using enum Opcode;
using testing::CodeBytes;
using testing::ExactBytes;

// The text with every LF as CR LF, as a text output writes it.
std::string AsText(const std::string& bytes) {
  std::string text;
  for (char c : bytes) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return text;
}

// Prints `code`, held in storage that ends with its last byte, after
// `before` (written first, as a caller writes "NAME=") and returns the line;
// checks that the position returned is that of the END. A text output,
// where the items are gathered in place and not written one by one, must
// get the same line.
std::string Print(const std::vector<uint8_t>& code, const std::string& before = "",
                  bool may_wrap = true) {
  const ExactBytes bytes(code);
  std::string line;
  for (StreamMode mode : {StreamMode::BINARY, StreamMode::TEXT}) {
    testing::TextOutput out(mode);
    out.writer.PutItem(before);
    const size_t end = PrintCode(out.writer, bytes.Span(), may_wrap);
    EXPECT_FALSE(out.writer.Wrap());
    EXPECT_EQ(end < code.size() ? code[end] : 0xff, 0) << "not on END";
    if (mode == StreamMode::BINARY) {
      line = out.Bytes();
    } else {
      EXPECT_EQ(out.Bytes(), AsText(line));
    }
  }
  return line;
}

std::string Repeat(const std::string& item, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i > 0 ? " " : "") + item;
  return text;
}

std::vector<uint8_t> RepeatCode(const std::vector<uint8_t>& item, int count) {
  CodeBytes code;
  for (int i = 0; i < count; ++i) code.insert(code.end(), item.begin(), item.end());
  code.push_back(0);
  return code;
}

TEST(CodePrinterTest, EachItemInItsNotation) {
  const struct {
    CodeBytes code;
    std::string text;
  } cases[] = {
      {CodeBytes({END}), ""},
      {CodeBytes({LIT_DEC, 0x1b, LIT_HEX, 0x1b, LIT_OCT, 0x1b, LIT_NAMED, 0x1b, LIT_CTRL, 0x1b,
                  LIT_QUOTED, 'A', END}),
       "27 0x1B 033 ESC ^[ 'A"},
      {CodeBytes(
           {LIT_DEC, 0, LIT_DEC, 255, LIT_HEX, 5, LIT_HEX, 0xff, LIT_OCT, 0, LIT_OCT, 0xff, END}),
       "0 255 0x05 0xFF 00 0377"},
      // The first name of a byte; bytes without one in hex.
      {CodeBytes({LIT_NAMED, 9, LIT_NAMED, 127, LIT_NAMED, 0x80, LIT_NAMED, 0, LIT_NAMED, 31, END}),
       "TAB DEL 0x80 NUL US"},
      {CodeBytes({LIT_CTRL, 0, LIT_CTRL, 31, LIT_QUOTED, ' ', LIT_QUOTED, '\'', END}),
       "^@ ^_ '  ''"},
      {CodeBytes({REP, 0, REP, 255, END}), "REP1 REP256"},
      // String bytes as they are: no escapes, zero bytes included; long
      // strings are adjacent items.
      {CodeBytes({LIT_STRING, 0, END}), "\"\""},
      {CodeBytes({LIT_STRING, 3, 'a', 0, 'b', END}), std::string("\"a\0b\"", 5)},
      {CodeBytes({LIT_STRING, 2, 'a', 'b', LIT_STRING, 1, 'c', END}), "\"ab\" \"c\""},
      {CodeBytes({LIT_QUOTED, 0, END}), std::string("'\0", 2)},
      // Old position references: the offset always signed, 16-bit offsets
      // sign-extended.
      {CodeBytes({OLD_L, 5, OLD_L, 0xff, OLD_H, 0x80, OLD_H, 0x7f, END}), "L+5 L-1 H-128 H+127"},
      {CodeBytes({OLD_LH, 0xf4, 0xff, OLD_LH, 0x00, 0x80, OLD_HL, 0x2c, 0x01, END}),
       "LH-12 LH-32768 HL+300"},
      {CodeBytes({OLD_DEC, 3, 0, 0, OLD_DEC, 9, 0xff, 0x7f, END}), "D3+0 D9+32767"},
      {CodeBytes({OLD_DEC, 0, 1, 0, END}), "D0+1"},
      // A factor writes nothing and applies to the next position reference
      // only, whatever stands between.
      {CodeBytes({OLD_FACTOR, 4, OLD_DEC, 4, 0xff, 0xff, END}), "D4*4-1"},
      {CodeBytes({OLD_FACTOR, 1, OLD_L, 0, END}), "L+0"},
      {CodeBytes({OLD_FACTOR, 3, LIT_DEC, 5, OLD_HL, 0xfe, 0xff, END}), "5 HL*3-2"},
      {CodeBytes({LIT_DEC, 1, OLD_FACTOR, 2, OLD_L, 0, OLD_L, 0, END}), "1 L*2+0 L+0"},
      {CodeBytes({LIT_DEC, 1, OLD_FACTOR, 2, END}), "1"},
      // Expression runs are single items.
      {CodeBytes(
           {LIT_NAMED, 27, PUSH_PARAM, 10, PUSH_B_DEC, 3, ADD, OUT_WORD_LH, LIT_NAMED, 10, END}),
       "ESC WORD_LH (pos_x+3) LF"},
      {CodeBytes({PUSH_PARAM, 1, OUT_DEC, 3, PUSH_PARAM, 8, OUT_BYTE, END}),
       "DEC3 res_x BYTE pixels"},
      {CodeBytes({PUSH_PARAM, 14, PUSH_B_DEC, 2, ADD, END}), "(file_size+2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Print(c.code), c.text);
}

// The literals of every byte, as the formats they stand for give them.
TEST(CodePrinterTest, LiteralsOfEveryByteAsPrintfGivesThem) {
  for (int byte = 0; byte < 256; ++byte) {
    const uint8_t value = static_cast<uint8_t>(byte);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%d 0x%.2X 0%o REP%d", byte, byte, byte, byte + 1);
    EXPECT_EQ(Print(CodeBytes({LIT_DEC, value, LIT_HEX, value, LIT_OCT, value, REP, value, END})),
              expected);
    // The first name of the byte in the vocabulary, else its hex; the
    // character words of every byte that gives no line end.
    const char* name = NameOf(byte, ControlCharNames);
    if (name != nullptr) {
      std::snprintf(expected, sizeof expected, "%s", name);
    } else {
      std::snprintf(expected, sizeof expected, "0x%.2X", byte);
    }
    EXPECT_EQ(Print(CodeBytes({LIT_NAMED, value, END})), expected);
    if (byte != '\n') {
      EXPECT_EQ(Print(CodeBytes({LIT_QUOTED, value, END})), std::string("'") + char(byte));
    }
    if (static_cast<char>(byte + 64) != '\n') {
      EXPECT_EQ(Print(CodeBytes({LIT_CTRL, value, END})), std::string("^") + char(byte + 64));
    }
  }
}

// A damaged file may put a line end into an item: it is written as the LF
// of the text that it is, which a text output turns into CR LF.
TEST(CodePrinterTest, ItemsWithALineEndWriteItAsText) {
  const struct {
    CodeBytes code;
    std::string text;
  } cases[] = {
      {CodeBytes({LIT_DEC, 1, LIT_QUOTED, '\n', LIT_DEC, 2, END}), "1 '\r\n 2"},
      {CodeBytes({LIT_CTRL, 0xca, LIT_CTRL, 1, END}), "^\r\n ^A"},
      {CodeBytes({LIT_STRING, 3, 'a', '\n', 'b', LIT_STRING, 1, 'c', END}), "\"a\r\nb\" \"c\""},
      // The digit count of DEC is shown as the character '0' + the count.
      {CodeBytes({PUSH_PARAM, 10, OUT_DEC, 0xda, PUSH_PARAM, 10, OUT_DEC, 3, END}),
       "DEC\r\n pos_x DEC3 pos_x"},
  };
  for (const auto& c : cases) {
    testing::TextOutput out(StreamMode::TEXT);
    PrintCode(out.writer, c.code, true);
    EXPECT_EQ(out.Bytes(), c.text);
  }
}

TEST(CodePrinterTest, EachCallStartsWithoutAFactor) {
  testing::TextOutput out(StreamMode::BINARY);
  PrintCode(out.writer, CodeBytes({OLD_FACTOR, 5, END}), true);
  PrintCode(out.writer, CodeBytes({OLD_L, 0, END}), true);
  EXPECT_EQ(out.Bytes(), "L+0");
}

TEST(CodePrinterTest, ABlankThatTheCallerSetsGoesBeforeTheFirstItem) {
  for (const std::vector<uint8_t>& code :
       {CodeBytes({LIT_NAMED, 27, END}), CodeBytes({OLD_FACTOR, 2, LIT_NAMED, 27, END})}) {
    testing::TextOutput out(StreamMode::BINARY);
    out.writer.PutText("X=1");
    out.writer.SetBlankPending(true);
    PrintCode(out.writer, code, true);
    EXPECT_EQ(out.Bytes(), "X=1 ESC");
  }
}

TEST(CodePrinterTest, WrapsBeforeAnItemThatWouldPassColumn77) {
  const std::vector<uint8_t> hex = CodeBytes({LIT_HEX, 0x1b});
  // "X=" and 15 items of 4 characters reach column 76; the 16th would pass
  // 77 and goes to a continuation line that starts with two blanks.
  EXPECT_EQ(Print(RepeatCode(hex, 15), "X="), "X=" + Repeat("0x1B", 15));
  EXPECT_EQ(Print(RepeatCode(hex, 16), "X="), "X=" + Repeat("0x1B", 15) + " \\\n  0x1B");
  EXPECT_EQ(Print(RepeatCode(hex, 31), "X="),
            "X=" + Repeat("0x1B", 15) + " \\\n  " + Repeat("0x1B", 15) + " \\\n  0x1B");
  // A run longer than a line is written whole after the break.
  std::vector<uint8_t> long_run = CodeBytes({LIT_DEC, 1, PUSH_PARAM, 10});
  std::string run_text = "BYTE (pos_x";
  for (int i = 0; i < 20; ++i) {
    long_run.insert(long_run.end(), {ByteOf(PUSH_PARAM), 10, ByteOf(ADD)});
    run_text += "+pos_x";
  }
  long_run.insert(long_run.end(), {ByteOf(OUT_BYTE), ByteOf(LIT_DEC), 2, 0});
  EXPECT_EQ(Print(long_run, "X="), "X=1 \\\n  " + run_text + ") \\\n  2");
  // Lines of 15 items, past the end of the block in which a text output
  // gathers its bytes (64 KiB), wrapped and not.
  const int count = 20000;
  std::string lines = "X=";
  for (int done = 0; done < count; done += 15) {
    lines += (done > 0 ? " \\\n  " : "") + Repeat("0x1B", std::min(15, count - done));
  }
  EXPECT_EQ(Print(RepeatCode(hex, count), "X="), lines);
  EXPECT_EQ(Print(RepeatCode(hex, count), "X=", false), "X=" + Repeat("0x1B", count));
}

TEST(CodePrinterTest, NeverWrapsWhenTheCallerSaysSo) {
  const std::vector<uint8_t> code = RepeatCode(CodeBytes({LIT_HEX, 0x1b}), 40);
  EXPECT_EQ(Print(code, "X=", false), "X=" + Repeat("0x1B", 40));
}

TEST(CodePrinterTest, DamagedSequencesEndTheProgramAndKeepWhatWasWritten) {
  const std::string kCase1 = "*** Invalid DOT file (case 1)\n";
  const struct {
    CodeBytes code;
    std::string written;
    std::string message;
  } cases[] = {
      // Bytes that cannot begin an item.
      {CodeBytes({ADD, END}), "", kCase1},
      {CodeBytes({LIT_DEC, 5, 0x30, END}), "5", kCase1},
      {CodeBytes({LIT_DEC, 5, NEG, END}), "5", kCase1},
      {CodeBytes({OUT_BYTE, END}), "", kCase1},
      {CodeBytes({OUT_DEC, 1, END}), "", kCase1},
      {CodeBytes({0x02, END}), "", kCase1},
      {CodeBytes({0x20, END}), "", kCase1},
      {CodeBytes({0x47, END}), "", kCase1},
      {CodeBytes({0x86, END}), "", kCase1},
      {CodeBytes({0xff, END}), "", kCase1},
      // Sequences that pass the end of their bytes before END.
      {CodeBytes(), "", kCase1},
      {CodeBytes({LIT_DEC, 5}), "5", kCase1},
      {CodeBytes({LIT_DEC}), "", kCase1},
      {CodeBytes({LIT_NAMED, 27, LIT_STRING, 5, 'a', 'b'}), "ESC", kCase1},
      {CodeBytes({OLD_DEC, 3, 0}), "", kCase1},
      {CodeBytes({OLD_FACTOR}), "", kCase1},
      // A damaged run is reported by the expression printer.
      {CodeBytes({LIT_DEC, 5, PUSH_PARAM, 1}), "5", "*** Invalid DOT file (case 4)\n"},
      {CodeBytes({LIT_DEC, 5, PUSH_PARAM, 99, OUT_BYTE, END}), "5",
       "*** Invalid DOT file (case 3)\n"},
  };
  for (const auto& c : cases) {
    const ExactBytes bytes(c.code);
    for (StreamMode mode : {StreamMode::BINARY, StreamMode::TEXT}) {
      testing::TextOutput out(mode);
      ProgramExit exit = testing::ExpectExit([&] { PrintCode(out.writer, bytes.Span(), true); });
      EXPECT_EQ(exit.status, 205);
      EXPECT_EQ(exit.text, c.message) << ::testing::PrintToString(c.code);
      EXPECT_EQ(out.Bytes(), c.written) << ::testing::PrintToString(c.code);
    }
  }
}

// An old code field is read to its last byte, and nothing lies after it. A
// run whose output stands on that byte ends there: where it takes the last
// operand the sequence lacks its END; where it leaves operands waiting the
// run passes the end of its bytes. Neither reads past the field.
TEST(CodePrinterTest, ARunEndingOnTheLastByteOfAnOldFieldReadsNothingPastIt) {
  const auto field = [](int pushes, int outputs, CodeBytes before) {
    for (int i = 0; i < pushes; ++i) before.Add({PUSH_B_DEC, i});
    for (int i = 0; i < outputs; ++i) before.Add({OUT_WORD_LH});
    EXPECT_EQ(before.size(), OLD_CODE_FIELD_BYTES);
    return before;
  };
  const struct {
    CodeBytes code;
    std::string written;
    std::string message;
  } cases[] = {
      {field(42, 42, {LIT_NAMED, 27}), "ESC WORD_LH 0", "*** Invalid DOT file (case 1)\n"},
      {field(43, 42, {}), "", "*** Invalid DOT file (case 4)\n"},
  };
  for (const auto& c : cases) {
    const ExactBytes bytes(c.code);
    testing::TextOutput out(StreamMode::BINARY);
    ProgramExit exit = testing::ExpectExit([&] { PrintCode(out.writer, bytes.Span(), false); });
    EXPECT_EQ(exit.status, 205);
    EXPECT_EQ(exit.text, c.message);
    EXPECT_EQ(out.Bytes(), c.written);
  }
}

}  // namespace
}  // namespace pincomp
