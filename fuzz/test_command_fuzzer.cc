// Fuzzes command T on any text, with and without -o: every line is compiled
// as a code sequence, printed, converted and printed again. The two prints
// of a line must agree (the conversion hands back what it was given), and
// the printed lines, read by T once more, must print the same again.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "commands/test_command.h"
#include "driver/command_line.h"
#include "driver/streams.h"
#include "fuzz_harness.h"

using namespace pincomp;

namespace {

// The lines printed by T, each with the continuation lines that belong to
// it, in the text stream's own line ends (so that a line read back is the
// line written), and whether T read its input to the end.
struct Printed {
  bool completed;
  std::string text;
  std::vector<std::string> lines;
};

Printed RunTest(std::string_view input, bool oldFormat) {
  fuzz::ResetProgram('T', oldFormat);
  fuzz::SetInput(input, StreamMode::TEXT);
  fuzz::CaptureOutput(StreamMode::TEXT);
  Printed printed;
  printed.completed = fuzz::Completes(TestLines);
  printed.text = fuzz::TakeOutput();
  std::istringstream in(printed.text);
  std::string line, joined;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    joined += line;
    if (joined.size() >= 2 && joined.compare(joined.size() - 2, 2, " \\") == 0) {
      joined += "\r\n";
      continue;
    }
    printed.lines.push_back(joined);
    joined.clear();
  }
  if (!joined.empty()) printed.lines.push_back(joined);
  return printed;
}

void Check(std::string_view input, bool oldFormat) {
  const Printed first = RunTest(input, oldFormat);
  if (!first.completed) return;
  if (first.lines.size() % 2 != 0) fuzz::Broken("T printed an odd number of lines", "", first.text);
  std::string again;
  for (size_t i = 0; i < first.lines.size(); i += 2) {
    if (first.lines[i] != first.lines[i + 1]) {
      fuzz::Broken(oldFormat ? "a sequence prints otherwise in the old format"
                             : "a sequence prints otherwise after the old-to-new conversion",
                   first.lines[i], first.lines[i + 1]);
    }
    again += first.lines[i] + "\r\n";
  }
  const Printed second = RunTest(again, oldFormat);
  if (!second.completed)
    fuzz::Broken("a printed sequence does not compile again", again, second.text);
  if (second.text != first.text)
    fuzz::Broken("printing is no fixed point", first.text, second.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  Check(input, false);
  Check(input, true);
  fuzz::ResetProgram(0);
  return 0;
}
