// Fuzzes the command line: the input is the arguments, separated by zero
// bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "fuzz_harness.h"
#include "program/command_table.h"

using namespace pincomp;

namespace {

// A command line has a handful of arguments; more add nothing but time.
constexpr size_t MAX_ARGUMENTS = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments = {"pincomp"};
  std::string text(fuzz::AsText(data, size));
  for (size_t start = 0; start <= text.size() && arguments.size() <= MAX_ARGUMENTS;) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    arguments.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);

  fuzz::ResetProgram(0);
  const int argc = static_cast<int>(arguments.size());
  if (fuzz::Completes([&] { ParseCommandLine(argc, argv.data(), CommandTable); })) {
    if (std::strchr("abcdrT", Command) == nullptr || Command == 0) {
      fuzz::Broken("the command line settled on no command");
    }
    if (Command != 'T' && InputName == OutputName) {
      fuzz::Broken("the command line accepted equal names", InputName, OutputName);
    }
  }
  fuzz::ResetProgram(0);
  return 0;
}
