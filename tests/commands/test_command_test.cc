#include "commands/test_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "command_test_support.h"
#include "model/pool.h"
#include "test_support.h"

namespace pincomp {
namespace {

// What T writes for `lines`, how it ended, and how much of the pool it
// filled.
struct Outcome {
  std::string text;
  int status = 0;
  std::string message;
  uint16_t poolUsed = 0;
};

Outcome RunLines(const std::string& lines, bool old_format) {
  testing::TextInput input(lines);
  testing::TextOutput output(StreamMode::TEXT, LineBreak::CONTINUATION);
  Pool pool;
  Outcome outcome;
  if (auto exit = testing::RunToEnd(
          [&] { RunTestCommand(input.lines, output.writer, pool, old_format); })) {
    outcome.status = exit->status;
    outcome.message = exit->text;
  }
  outcome.text = output.Bytes();
  outcome.poolUsed = pool.Used();
  return outcome;
}

TEST(TestCommandTest, EveryLineAndItsCopyStayInThePool) {
  // "x" compiles to LIT_STRING, 1, 'x', END; the copy follows it.
  Outcome outcome = RunLines("\"x\"\n\"x\"\n", false);
  EXPECT_EQ(outcome.text, "\"x\"\r\n\"x\"\r\n\"x\"\r\n\"x\"\r\n");
  EXPECT_EQ(outcome.poolUsed, 16);
}

TEST(TestCommandTest, TheCopyIsRightWhenThePoolMovesUnderTheConversion) {
  // Sequences that fill the pool to just below a growth step, so that the
  // copy of each is appended while the pool's storage is moved.
  for (int length : {40, 60, 61, 62, 70}) {
    SCOPED_TRACE(length);
    std::string item = "\"" + std::string(length, 'q') + "\"";
    std::string lines;
    std::string expected;
    for (int i = 0; i < 20; ++i) {
      lines += item + " ESC\n";
      expected += item + " ESC\r\n" + item + " ESC\r\n";
    }
    EXPECT_EQ(RunLines(lines, false).text, expected);
  }
}

TEST(TestCommandTest, ErrorsComeAfterTheLinesBefore) {
  struct {
    std::string lines;
    bool old_format;
    std::string text;
    int status;
    std::string message;
  } cases[] = {
      {"ESC\n* note\n", false, "ESC\r\nESC\r\n", 3, "Unknown command (*) in line 2"},
      {"ESC\nL+1\n", true, "ESC\r\nESC\r\nBYTE (res_x+1)\r\n", 205,
       "Code sequence cannot be converted to old format"},
      {"REP2 ESC\n", true, "REP2 ESC\r\n", 205, "Code sequence cannot be converted to old format"},
      {"\"" + std::string(130, 'x') + "\"\n", true, "\"" + std::string(130, 'x') + "\"\r\n", 3,
       "Code sequence too long for converting to old format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.substr(0, 40));
    Outcome outcome = RunLines(c.lines, c.old_format);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.message, "*** " + c.message + "\n");
  }
}

}  // namespace
}  // namespace pincomp
