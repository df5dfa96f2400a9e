#include "program/command_line.h"

#include <cstring>

#include "driver/file_names.h"
#include "driver/option_scanner.h"
#include "program/files.h"

namespace pincomp {

const char* const USAGE_TEXT =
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

const char* const LOGO =
    "pincomp -- Version " PINCOMP_VERSION " -- Copyright (c) the pincomp authors\n";

namespace {

const CommandRow* FindCommand(char letter, std::span<const CommandRow> commands) {
  for (const CommandRow& row : commands) {
    if (row.letter == letter) return &row;
  }
  return nullptr;
}

}  // namespace

std::string PathToOpen(const std::string& given, const std::string& name) {
  return IsDevice(given) && HasDirectoryPart(given) ? given : name;
}

CommandLine ParseCommandLine(int argc, const char* const* argv,
                             std::span<const CommandRow> commands) {
  CommandLine line;
  OptionScanner options(argc, argv, OPTION_LETTERS);
  for (int letter; (letter = options.Next()) != OptionScanner::OPTIONS_END;) {
    if (letter == 'o') {
      line.oldFormat = true;
    } else if (letter == 'q') {
      line.quiet = true;
    } else if (letter == '?' || line.command != nullptr) {
      throw UsageError{};
    } else {
      line.command = FindCommand(static_cast<char>(letter), commands);
      if (line.command == nullptr) throw UsageError{};
    }
  }
  if (line.command == nullptr) throw UsageError{};
  const CommandRow& command = *line.command;
  if (!command.takesFiles) return line;

  const int first = options.Index();
  const int files = argc - first;
  if (files == 1) {
    const char* name = argv[first];
    if (std::strcmp(name, "-") == 0) throw UsageError{};
    line.inputName = name;
    line.outputName = name;
    if (command.stripName == StripName::OUTPUT) StripExtension(line.outputName);
    if (command.stripName == StripName::INPUT) StripExtension(line.inputName);
  } else if (files == 2) {
    line.inputName = argv[first];
    line.outputName = argv[first + 1];
  } else {
    throw UsageError{};
  }
  const std::string givenInput = line.inputName;
  const std::string givenOutput = line.outputName;
  if (command.dotOutput) AddDefaultExtension(line.outputName, "dot");
  if (command.dotInput) AddDefaultExtension(line.inputName, "dot");
  line.inputPath = PathToOpen(givenInput, line.inputName);
  line.outputPath = PathToOpen(givenOutput, line.outputName);
  if (line.inputName == line.outputName) throw UsageError{};
  // A command that opens its output before it reads its input would destroy
  // an input that is the output under another name, and one that replaces
  // its output would leave none of its input.
  if (command.guardsInput && OutputIsInput(line)) throw UsageError{};
  return line;
}

}  // namespace pincomp
