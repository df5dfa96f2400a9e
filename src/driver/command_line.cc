#include "driver/command_line.h"

#include <cstdio>
#include <cstring>

#include "driver/diagnostics.h"
#include "driver/file_names.h"
#include "driver/option_scanner.h"
#include "driver/streams.h"

namespace pincomp {

char Command = 0;
bool OldFormat = false;
bool Quiet = false;
std::string InputName;
std::string OutputName;

namespace {

constexpr const char* USAGE_TEXT =
    "\nUsage:\n\n"
    "  pincomp <command> [<options>] <input_file> [<output_file>]\n"
    "\nCommands:\n\n"
    "  -a  Create text file from any binary file\n"
    "  -b  Create arbitrary binary file from text file\n"
    "  -c  Compile   (text -> .dot)\n"
    "  -d  Decompile (.dot -> text)\n"
    "  -r  Convert   (.dot -> .dot)\n"
    "\nOptions:\n\n"
    "  -o  Create old format output file\n"
    "  -q  Don't display logo\n";

constexpr const char* COMMAND_LETTERS = "abcdrT";

}  // namespace

void ShowLogo() {
  if (!Quiet) {
    std::fputs(LOGO, stderr);
    std::fflush(stderr);
  }
  Quiet = true;
}

void Usage() {
  Quiet = false;
  ShowLogo();
  throw ProgramExit{1, USAGE_TEXT};
}

void ParseCommandLine(int argc, const char* const* argv) {
  SwitchChars = "-/";
  PrintOptionErrors = false;
  OptionIndex = 0;
  Command = 0;
  OldFormat = false;

  for (int letter; (letter = getopt(argc, argv, OPTION_LETTERS)) != OPTIONS_END;) {
    if (letter == 'o') {
      OldFormat = true;
    } else if (letter == 'q') {
      Quiet = true;
    } else if (letter != '?' && std::strchr(COMMAND_LETTERS, letter) != nullptr) {
      if (Command != 0) Usage();
      Command = static_cast<char>(letter);
    } else {
      Usage();
    }
  }
  if (Command == 0) Usage();
  if (Command == 'T') return;

  int files = argc - OptionIndex;
  if (files == 1) {
    const char* name = argv[OptionIndex];
    if (std::strcmp(name, "-") == 0) Usage();
    InputName = name;
    OutputName = name;
    if (Command == 'c') StripExtension(OutputName);
    if (Command == 'd') StripExtension(InputName);
  } else if (files == 2) {
    InputName = argv[OptionIndex];
    OutputName = argv[OptionIndex + 1];
  } else {
    Usage();
  }
  if (Command == 'c' || Command == 'r') AddDefaultExtension(OutputName, "dot");
  if (Command == 'd' || Command == 'r') AddDefaultExtension(InputName, "dot");
  if (InputName == OutputName) Usage();
  // Commands a and b open their output before they read their input, so an
  // output that is the input under another name would destroy it.
  if ((Command == 'a' || Command == 'b') && OutputIsInput()) Usage();
}

}  // namespace pincomp
