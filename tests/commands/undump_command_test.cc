#include "commands/undump_command.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "code/code_compiler.h"
#include "code/code_emitter.h"
#include "code/vocabulary.h"
#include "command_test_support.h"
#include "commands/dump_command.h"
#include "driver/in_stream.h"
#include "driver/line_reader.h"
#include "driver/out_stream.h"
#include "test_support.h"

namespace pincomp {
namespace {

// How a run over a byte list ended: the bytes written and, after an error,
// its status and message.
struct Outcome {
  std::string bytes;
  int status = 0;
  std::string message;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << ::testing::PrintToString(outcome.bytes) << " status " << outcome.status << " "
             << outcome.message;
}

// Runs `body` over `text` as command b's input, its bytes written to a
// binary output.
template <typename Body>
Outcome Run(const std::string& text, Body body) {
  testing::TextInput input(text);
  testing::TextOutput output(StreamMode::BINARY);
  Outcome outcome;
  if (auto exit = testing::RunToEnd([&] { body(input.lines, output.stream); })) {
    outcome.status = exit->status;
    outcome.message = exit->text;
  }
  outcome.bytes = output.Bytes();
  return outcome;
}

// Every content line through the code-sequence compiler alone: the
// reference for the lines that the scan takes over.
void CompileEveryLine(LineReader& in, OutStream& out) {
  CodeEmitter literals = CodeEmitter::LiteralBytesTo(out);
  while (const char* first = in.NextContentLine()) {
    in.SetScan(first);
    CompileCodeSequence({in, literals, 0}, nullptr);
  }
}

Outcome Undump(const std::string& text) {
  return Run(text, UndumpLines);
}
Outcome Compiled(const std::string& text) {
  return Run(text, CompileEveryLine);
}

TEST(UndumpCommandTest, ScansEveryItemThatADumpHolds) {
  // Each byte's item alone, between others, and with blanks and tabs.
  for (int byte = 0; byte < 256; ++byte) {
    std::string item(ByteItem(static_cast<uint8_t>(byte)));
    for (const std::string& line : {item, "0x41 " + item + " ESC", "\t " + item + "  \t"}) {
      SCOPED_TRACE(line);
      std::vector<uint8_t> out(line.size() / 2 + 1, 0xEE);
      size_t count = 0;
      EXPECT_TRUE(ScanPlainItems(line, out, &count));
      EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), count), Compiled(line).bytes);
      // A room of one byte less is refused before a byte is written.
      std::vector<uint8_t> small(line.size() / 2, 0xEE);
      EXPECT_FALSE(ScanPlainItems(line, small, &count));
      EXPECT_EQ(small, std::vector<uint8_t>(line.size() / 2, 0xEE));
    }
  }
}

// The items of every form that a byte list has, for the byte `byte`, and
// items that are malformed in each form: the numbers in each base, a
// quoted character, a string, a control character after a caret, a control
// name in upper and lower case.
std::vector<std::string> ItemsOfEveryForm(int byte) {
  char buffer[16];
  std::vector<std::string> items;
  const auto add = [&](const char* format, int value) {
    std::snprintf(buffer, sizeof buffer, format, value);
    items.push_back(buffer);
  };
  add("%d", byte);
  add("%d", byte + 256);  // too large
  add("0%o", byte);
  add("0%o8", byte);  // no octal digit
  add("0x%02x", byte);
  add("0x%02X", byte);
  add("0x%x", byte);
  add("0x%03x", byte);
  add("0x%03x", byte + 256);  // too large
  add("0X%02x", byte);        // no prefix of any base
  add("0x%02xg", byte);       // no hexadecimal digit
  add("0x%02x,0x41", byte);   // no blank between items
  items.push_back("0x");
  // A character of a line: not the line's end, nor Ctrl-Z, which ends the
  // text.
  if (byte != '\n' && byte != '\r' && byte != 0x1a && byte != 0) {
    const char c = static_cast<char>(byte);
    items.push_back(std::string("'") + c);
    items.push_back(std::string("\"") + c + "\"");
    items.push_back(std::string("\"") + c);  // no closing quote
    items.push_back(std::string("^") + c);
  }
  if (const char* name = ControlNameOfByte[byte]) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& word : {std::string(name), lower, std::string(name) + "1"}) {
      items.push_back(word);
    }
  }
  return items;
}

// The scan is a fast path of the compiler: for every item of every form, in
// every place of a line and of the text, the command writes the compiler's
// bytes, and stops with the compiler's message and line.
TEST(UndumpCommandTest, ScanAgreesWithTheCompilerOnEveryItemForm) {
  for (int byte = 0; byte < 256; ++byte) {
    for (const std::string& item : ItemsOfEveryForm(byte)) {
      for (const std::string& text :
           {item, " 0x41 " + item + " 0x42", "LF\t" + item + "\tESC\n0x43",
            "0x41\n\n" + item + "\n0x42", "0x41 \\\n" + item}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Undump(text), Compiled(text));
      }
    }
  }
}

TEST(UndumpCommandTest, LeavesEveryOtherLineToTheCompiler) {
  const char* lines[] = {
      "esc",  "Esc",      "0x4", "0x123", "0X41", "0x41,0x42", "65",      "0101",
      "'A",   "\"AB\"",   "^A",  "HT",    "DEL1", "E",         "0x41 \\", "\\",
      "REP2", "BYTE (1)", "L+0", "0xG1",  "0x4G", "ESC\"",     "* x",     "NUL%",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    uint8_t out[64];
    size_t count = 99;
    // Only HT is a name that a dump does not write; the scan takes it too.
    bool plain = std::string(line) == "HT";
    EXPECT_EQ(ScanPlainItems(line, out, &count), plain);
    EXPECT_EQ(count, plain ? 1u : 99u);
  }
}

// Every control-character name, in upper, lower and mixed case, as an item
// alone: the scan takes the upper-case name to the byte of its row, or
// leaves the word to the compiler, and the command writes what the compiler
// writes for it either way.
TEST(UndumpCommandTest, FindsEveryControlNameAsTheNameTableHasIt) {
  for (const NameTableRow* row = ControlCharNames; row->name != nullptr; ++row) {
    const std::string upper = row->name;
    std::string lower = upper;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string mixed = upper;
    mixed[1] = lower[1];
    for (const std::string& word : {upper, lower, mixed, upper + "X", upper.substr(0, 1)}) {
      SCOPED_TRACE(word);
      uint8_t out[8];
      size_t count = 0;
      const bool plain = ScanPlainItems(word, out, &count);
      EXPECT_EQ(plain, word == upper);
      if (plain) {
        ASSERT_EQ(count, 1u);
        EXPECT_EQ(out[0], row->value);
      }
      EXPECT_EQ(Undump(word), Compiled(word));
    }
    // The compiler reads the name in any case as the byte of its row.
    EXPECT_EQ(Compiled(lower).bytes, std::string(1, static_cast<char>(row->value)));
  }
}

TEST(UndumpCommandTest, WritesExactlyWhatTheCompilerWrites) {
  std::mt19937 random(11);
  std::string dump;
  for (int i = 0; i < 20000; ++i) {
    dump += ByteItem(static_cast<uint8_t>(random()));
    dump += i % 15 == 14 ? "\n" : " ";
  }
  std::string cases[] = {
      "",
      "\n\n",
      "ESC 0x41 LF\r\n",
      dump,
      // Lines that the compiler reads, between plain ones.
      "0x41\n\"AB\" 'C 0x44 69 0106 ^g esc\n* a comment\n  % another\n0x42 \\\n  0x43 ^M\n0x44",
      "0x41 0x42\nLF \\",
      // Ctrl-Z ends the text; CR LF is a line end, a lone CR a byte.
      "0x41\r\n0x42\x1a 0x43\n",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    Outcome expected = Compiled(text);
    EXPECT_EQ(expected.status, 0) << expected.message;
    EXPECT_EQ(Undump(text), expected);
  }
  EXPECT_EQ(Undump("ESC 0x41 LF\r\n").bytes, "\x1b\x41\n");
  EXPECT_EQ(Undump(dump).bytes.size(), 20000u);
}

TEST(UndumpCommandTest, EveryErrorStopsWithItsLineAndTheBytesBefore) {
  struct {
    std::string text;
    std::string bytes;    // written before the error
    std::string message;  // status 3
  } cases[] = {
      {"0x41\n0x42 \"AB", "AB", "Missing quote in line 2"},
      {"0x41 0x42 '", "AB", "No character after quote at end of line 1"},
      {"0x41\n\n0x42 256", "AB", "Invalid number in line 3"},
      {"0x41,0x42", "", "Invalid number in line 1"},
      {"0x41 08", "A", "Invalid number in line 1"},
      {"0x41 0x4G", "A", "Invalid number in line 1"},
      {"0x41 0x42 0xG2 0x43", "AB", "Invalid number in line 1"},
      {"0x41 0x42 0x433 0x44", "AB", "Invalid number in line 1"},
      {"ESC ^?", "\x1b", "Invalid control character in line 1"},
      {"0x41 \"AB\"x", "AAB", "Missing delimiter in line 1"},
      {"'ab", "a", "Missing delimiter in line 1"},
      {"REP2 0x41", "", "Unknown command (REP2) in line 1"},
      {"0x41\nbyte (1)", "A", "Unknown command (BYTE) in line 2"},
      {"WORD_LH 0x41", "", "Unknown command (WORD_LH) in line 1"},
      {"DEC1 (1)", "", "Unknown command (DEC1) in line 1"},
      {"0x41 L+0", "A", "Unknown command (L+0) in line 1"},
      {"0x41 * x", "A", "Unknown command (*) in line 1"},
      {"0x41 \\\n0x42 \\x", "AB", "Unknown command (\\X) in line 2"},
      {"0x41 \\\n* x", "A", "Unknown command (*) in line 2"},
      {std::string(70000, ' ') + "0x41 0x42 oops", "AB", "Unknown command (OOPS) in line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    Outcome expected{c.bytes, 3, "*** " + c.message + "\n"};
    EXPECT_EQ(Compiled(c.text), expected);
    EXPECT_EQ(Undump(c.text), expected);
  }
}

// The input comes in pieces of any size, so that the lines before the
// failure lie whole in what was read ahead, or not.
TEST(UndumpCommandTest, AFailedReadKeepsTheBytesOfEarlierLines) {
  for (size_t piece : {size_t{1}, size_t{5}, std::string::npos}) {
    SCOPED_TRACE(piece);
    testing::FailingReadSource source("0x41 0x42\nLF\n0x43", piece);
    InStream in(source, StreamMode::TEXT);
    LineReader lines(in, "in");
    testing::TextOutput output(StreamMode::BINARY);
    ProgramExit exit = testing::ExpectExit([&] { UndumpLines(lines, output.stream); });
    EXPECT_EQ(exit.status, 204);
    EXPECT_EQ(exit.text, "*** Cannot read input file `in'\n");
    // The last line has no end before the failure, so nothing of it is
    // taken: the failed read may have cut it.
    EXPECT_EQ(output.Bytes(), "AB\n");
  }
}

}  // namespace
}  // namespace pincomp
