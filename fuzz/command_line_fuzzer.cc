// Fuzzes the command line: the input is the arguments, separated by zero
// bytes. A command line that is accepted names one of the commands, and two
// different files for every command that takes files; any other is refused
// with the usage text.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_harness.h"
#include "program/command_line.h"
#include "program/command_table.h"

using namespace pincomp;

namespace {

// A command line has a handful of arguments; more add nothing but time.
constexpr size_t MAX_ARGUMENTS = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments = {"pincomp"};
  const std::string text(fuzz::AsText(data, size));
  for (size_t start = 0; start <= text.size() && arguments.size() <= MAX_ARGUMENTS;) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    arguments.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);

  CommandLine line;
  try {
    line = ParseCommandLine(static_cast<int>(arguments.size()), argv.data(), CommandTable);
  } catch (const UsageError&) {
    return 0;
  }
  if (line.command == nullptr || line.command->letter == '\0' ||
      std::strchr("abcdrT", line.command->letter) == nullptr) {
    fuzz::Broken("the command line settled on no command");
  }
  if (line.command->letter != 'T' && line.inputName == line.outputName) {
    fuzz::Broken("the command line accepted equal names", line.inputName, line.outputName);
  }
  return 0;
}
