/*
 * Turns the program's arguments into globals that hold the chosen command, its table row, the
 * option flags and the two file names. ParseCommandLine reads the options first, with
 * SelectCommand matching command letters against the caller's table, and then derives the file
 * names as the row's flags direct. Bad arguments end in Usage, which throws instead of returning,
 * so code after a call to it can rely on the check.
 */
#include "driver/command_line.h"

#include <cstdio>
#include <cstring>

#include "driver/diagnostics.h"
#include "driver/file_names.h"
#include "driver/option_scanner.h"
#include "driver/streams.h"

namespace pincomp {

char Command = 0;
const CommandRow* CurrentCommand = nullptr;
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

}  // namespace

const char* const LOGO =
    "pincomp -- Version " PINCOMP_VERSION " -- Copyright (c) the pincomp authors\n";

bool SelectCommand(char letter, std::span<const CommandRow> commands) {
  for (const CommandRow& row : commands) {
    if (row.letter == letter) {
      Command = letter;
      // Points into the caller's table, which must outlive every use of CurrentCommand.
      CurrentCommand = &row;
      return true;
    }
  }
  return false;
}

void ShowLogo() {
  if (!Quiet) {
    std::fputs(LOGO, stderr);
    std::fflush(stderr);
  }
  // Set even when nothing was printed, so a later call stays silent.
  Quiet = true;
}

void Usage() {
  // Undoes -q or an earlier showing, so the logo always precedes the usage text.
  Quiet = false;
  ShowLogo();
  throw ProgramExit{STATUS_USAGE, USAGE_TEXT};
}

void ParseCommandLine(int argc, const char* const* argv, std::span<const CommandRow> commands) {
  SwitchChars = "-/";
  PrintOptionErrors = false;
  OptionIndex = 0;
  Command = 0;
  CurrentCommand = nullptr;
  OldFormat = false;

  for (int letter; (letter = getopt(argc, argv, OPTION_LETTERS)) != OPTIONS_END;) {
    if (letter == 'o') {
      OldFormat = true;
    } else if (letter == 'q') {
      Quiet = true;
    } else if (letter == '?' || Command != 0 ||
               !SelectCommand(static_cast<char>(letter), commands)) {
      Usage();
    }
  }
  if (CurrentCommand == nullptr) Usage();
  const CommandRow& command = *CurrentCommand;
  if (!command.takesFiles) return;

  // With four arguments and OptionIndex at 2, two file names remain.
  int files = argc - OptionIndex;
  if (files == 1) {
    const char* name = argv[OptionIndex];
    if (std::strcmp(name, "-") == 0) Usage();
    InputName = name;
    OutputName = name;
    if (command.stripName == StripName::OUTPUT) StripExtension(OutputName);
    if (command.stripName == StripName::INPUT) StripExtension(InputName);
  } else if (files == 2) {
    InputName = argv[OptionIndex];
    OutputName = argv[OptionIndex + 1];
  } else {
    Usage();
  }
  if (command.dotOutput) AddDefaultExtension(OutputName, "dot");
  if (command.dotInput) AddDefaultExtension(InputName, "dot");
  // Compared only after stripping and default extensions, since these can make the names differ or
  // coincide.
  if (InputName == OutputName) Usage();
  // A command that opens its output before it reads its input would destroy
  // an input that is the output under another name.
  if (command.guardsInput && OutputIsInput()) Usage();
}

}  // namespace pincomp
