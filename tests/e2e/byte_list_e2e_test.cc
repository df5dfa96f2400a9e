// Commands a and b through the real binary: the byte lists that a writes,
// the bytes that b writes back, b's errors with what it has written before
// them, the round trip over every byte, and failed reads and writes.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

// `count` items `item`, 15 on a line, as a dump writes 4-character items.
std::string Lines(const std::string& item, int count) {
  // The separator is written before an item, not after it, so no blank is left at a line's end:
  // item i starts a new line when i is 15, 30 and so on. For 31 items this gives lines of 15, 15
  // and 1.
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += i % 15 == 0 ? "\r\n" : " ";
    text += item;
  }
  // The closing line end is outside the loop, so a count of 0 still gives one empty line, which is
  // what a writes for an empty file.
  return text + "\r\n";
}

// As the second name, - sends the list to standard output, but as the first it names an ordinary
// file. The bytes ending in NUL are given with their length, 6, since a plain literal would be cut
// at the NUL.
TEST(ByteListTest, DumpWritesOneItemPerByte) {
  RunCases({
      {.label = "names and hexadecimal",
       .args = {"-q", "-a", "in", "-"},
       .files = {{"in", "\x1b\x41\n"}},
       .standardOutput = "ESC 0x41 LF\r\n"},
      {.label = "an empty file is one empty line",
       .args = {"-q", "-a", "in", "out"},
       .files = {{"in", ""}},
       .filesAfter = {{"out", "\r\n"}}},
      {.label = "tab, blank, DEL and the upper half",
       .args = {"-q", "-a", "in", "-"},
       .files = {{"in", std::string("\t \x7f\x80\xff\0", 6)}},
       .standardOutput = "TAB 0x20 DEL 0x80 0xFF NUL\r\n"},
      {.label = "15 four-character items a line",
       .args = {"-q", "-a", "in", "-"},
       .files = {{"in", std::string(31, 'A')}},
       .standardOutput = Lines("0x41", 31)},
      {.label = "a file named - is read",
       .args = {"-q", "-a", "-", "out"},
       .files = {{"-", "A"}},
       .filesAfter = {{"out", "0x41\r\n"}}},
      {.label = "the logo goes to standard error",
       .args = {"-a", "in", "-"},
       .files = {{"in", "A"}},
       .standardOutput = "0x41\r\n",
       .standardError = kLogo},
  });
}

// In the first case 69 is decimal for E and 0106 is octal for F (64 + 6 = 70). Names are taken in
// either case, and HT and tab both give byte 9. In the continuation case the empty line after the
// first backslash ends that command, and a backslash with no line after it is accepted.
TEST(ByteListTest, UndumpWritesTheBytesOfEveryItem) {
  RunCases({
      {.label = "every literal form",
       .args = {"-q", "-b", "in", "out"},
       .files = {{"in", "\"AB\" 'C 0x44 69 0106 ^g esc\n"}},
       .filesAfter = {{"out", "ABCDEF\x07\x1b"}}},
      {.label = "a dump's own text",
       .args = {"-q", "-b", "in", "out"},
       .files = {{"in", "ESC 0x41 LF\r\n"}},
       .filesAfter = {{"out", "\x1b\x41\n"}}},
      {.label = "an empty line gives an empty file",
       .args = {"-q", "-b", "in", "out"},
       .files = {{"in", "\r\n"}},
       .filesAfter = {{"out", ""}}},
      {.label = "comment and blank lines are skipped, continuations are not",
       .args = {"-q", "-b", "in", "out"},
       .files = {{"in", "* note\n\t% note\n \t\n0x41 \\\n\n0x42 HT tab\n0x43 \\"}},
       .filesAfter = {{"out", "AB\t\tC"}}},
      {.label = "a string of any length",
       .args = {"-q", "-b", "in", "out"},
       .files = {{"in", "\"" + std::string(600, 'x') + "\" 0x0A"}},
       .filesAfter = {{"out", std::string(600, 'x') + "\n"}}},
      {.label = "- is standard input",
       .args = {"-q", "-b", "-", "out"},
       .standardInput = "0x41 0x42\n",
       .filesAfter = {{"out", "AB"}}},
      {.label = "Ctrl-Z ends the text",
       .args = {"-q", "-b", "in", "out"},
       .files = {{"in", "0x41\n\x1a\n0x42\n"}},
       .filesAfter = {{"out", "A"}}},
  });
}

TEST(ByteListTest, UndumpErrorsKeepTheBytesBefore) {
  struct {
    std::string text;
    std::string bytes;
    std::string message;
  } errors[] = {
      {"REP2 0x41", "", "Unknown command (REP2) in line 1"},
      {"0x41\n0x42 byte (1)", "AB", "Unknown command (BYTE) in line 2"},
      {"0x41 0x42 0x43 * not a comment", "ABC", "Unknown command (*) in line 1"},
      {"0x41\n0x42 256", "AB", "Invalid number in line 2"},
      {"0x41,0x42", "", "Invalid number in line 1"},
      {"0x41 \"AB", "A", "Missing quote in line 1"},
      {"0x41 '", "A", "No character after quote at end of line 1"},
      {"0x41 ^?", "A", "Invalid control character in line 1"},
      {"0x41 'ab", "Aa", "Missing delimiter in line 1"},
      {"0x41 \\\n\n0x42 L+0", "AB", "Unknown command (L+0) in line 3"},
  };
  std::vector<Case> cases;
  // The input text doubles as the label, so a failing case names itself.
  for (const auto& e : errors) {
    cases.push_back({.label = e.text,
                     .args = {"-q", "-b", "in", "out"},
                     .files = {{"in", e.text}},
                     .status = 3,
                     .standardError = "*** " + e.message + "\n",
                     .filesAfter = {{"out", e.bytes}}});
  }
  RunCases(cases);
}

// A directory can be opened but not read, and /dev/full can be opened but takes no bytes, so these
// runs get past opening and end with 204 instead of 1. The list for the full device is about
// 500000 characters long and b's output is a single byte, so the failure has to be reported for
// long and short outputs alike.
TEST(ByteListTest, FailedReadsAndWrites) {
  RunCases({
      {.label = "a reading a directory ends its list first",
       .args = {"-q", "-a", "dir", "out"},
       .files = {{"dir/x", ""}},
       .status = 204,
       .standardError = "*** Cannot read input file `dir'\n",
       .filesAfter = {{"out", "\r\n"}}},
      {.label = "b reading a directory",
       .args = {"-q", "-b", "dir", "out"},
       .files = {{"dir/x", ""}},
       .status = 204,
       .standardError = "*** Cannot read input file `dir'\n",
       .filesAfter = {{"out", ""}}},
      {.label = "a onto a full device",
       .args = {"-q", "-a", "in", "full"},
       .files = {{"in", std::string(100000, 'A')}},
       .links = {{"full", "/dev/full"}},
       .status = 204,
       .standardError = "*** Cannot write to output file `full'\n"},
      {.label = "b onto a full device",
       .args = {"-q", "-b", "in", "full"},
       .files = {{"in", "0x41"}},
       .links = {{"full", "/dev/full"}},
       .status = 204,
       .standardError = "*** Cannot write to output file `full'\n"},
  });
}

// Dumps `bytes`, checks the shape of the list and undumps it again.
void ExpectRoundTrip(const std::string& bytes) {
  // A failed ASSERT leaves this function only; the calling test goes on with its next input.
  TempDir dir;
  dir.Write("in", bytes);
  RunResult dump = RunPincomp(dir, {"-q", "-a", "in", "list"});
  ASSERT_EQ(dump.status, 0) << dump.standardError;
  std::string list = dir.Read("list").value_or("");
  size_t start = 0;
  // Each turn checks the line from start up to its CR LF and then steps over these two bytes.
  // After the last turn start equals the size of the list only if nothing follows the final line
  // end.
  for (size_t end; (end = list.find("\r\n", start)) != std::string::npos; start = end + 2) {
    // The length is checked and not the number of items, because names such as LF are shorter than
    // 0x41 and let more items fit on a line.
    ASSERT_LE(end - start, 77u) << "a line of the list is too long";
    // A lone LF inside the line would be found before end + 1.
    ASSERT_EQ(list.find('\n', start), end + 1) << "a line end that is not CR LF";
  }
  EXPECT_EQ(start, list.size()) << "the list does not end with its line end";
  RunResult undump = RunPincomp(dir, {"-q", "-b", "list", "out"});
  ASSERT_EQ(undump.status, 0) << undump.standardError;
  // Read gives no value for a missing file, so even for empty input out must have been created.
  EXPECT_EQ(dir.Read("out"), bytes);
}

TEST(ByteListTest, RoundTripRestoresEveryByte) {
  std::string every;
  // The bytes go up, down and up again, so neighbours meet in both orders, and 255 and 0 each
  // occur twice in a row at the turns. Byte 0x1A, which ends a text, and LF are among them, so a
  // must read and b must write without any text translation.
  for (int round = 0; round < 3; ++round) {
    for (int byte = 0; byte < 256; ++byte)
      every += static_cast<char>(round == 1 ? 255 - byte : byte);
  }
  ExpectRoundTrip(every);
  // The seed is fixed and the generator's sequence is set by the standard, so each run tests the
  // same noise. The cast keeps the low 8 bits of each number.
  std::mt19937 random(11);
  std::string noise;
  for (int i = 0; i < 300000; ++i) noise += static_cast<char>(random());
  ExpectRoundTrip(noise);
  ExpectRoundTrip("");
}

}  // namespace
}  // namespace pincomp::e2e
