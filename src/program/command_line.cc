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

const char* const HELP_TEXT =
    "pincomp compiles printer descriptions into parameter files (.dot) and back.\n"
    "\n"
    "Usage:\n"
    "  pincomp <command> [<options>] <input_file> [<output_file>]\n"
    "  pincomp --inspect <file> [--json]\n"
    "  pincomp --diff <file_a> <file_b> [--json]\n"
    "  pincomp --help         (or -h)\n"
    "  pincomp --version\n"
    "\n"
    "Commands:\n"
    "  -a IN OUT    Create text file from any binary file (a byte list)\n"
    "  -b IN OUT    Create arbitrary binary file from text file (a byte list)\n"
    "  -c IN [OUT]  Compile   (text -> .dot)\n"
    "  -d IN [OUT]  Decompile (.dot -> text)\n"
    "  -r IN OUT    Convert   (.dot -> .dot)\n"
    "  -T           Test code sequences typed at standard input, one a line\n"
    "\n"
    "Options:\n"
    "  -o  Create old format output file (with -d: print the old form)\n"
    "  -q  Don't display logo\n"
    "  Options come before the file names and may be clustered (-qc); after\n"
    "  the first name every word is a name (-c x -q writes -q.dot). A name\n"
    "  that begins with - goes after --: pincomp -c -- -x.txt.\n"
    "\n"
    "File names:\n"
    "  .dot is added to the parameter files of -c, -d and -r (the output of -c\n"
    "  and -r, the input of -d and -r) when the name's last part has no\n"
    "  extension; a device name (NUL, CON, PRN, ...) gets none.\n"
    "  -c NAME      reads NAME, writes NAME with its extension cut, plus .dot\n"
    "               where what is left has none (a.txt: a.dot; a.b.c: a.b)\n"
    "  -d NAME      reads NAME with its extension cut, plus .dot where what is\n"
    "               left has none; writes NAME (a.txt: reads a.dot)\n"
    "  -  is standard input as the input of -b, -c, --inspect and --diff,\n"
    "     standard output as the output of -a and -d; elsewhere it is a name.\n"
    "\n"
    "Looking inside:\n"
    "  --inspect    every field, pool entry and fault of a parameter file\n"
    "  --diff       the values in which two parameter files differ; status 0\n"
    "               when a driver reads the same values, 1 when not, 2 for\n"
    "               trouble\n"
    "  --json       the same as one JSON document; it, -q and the file names\n"
    "               may stand in any order after --inspect or --diff\n"
    "\n"
    "Every rule, message and exit status: man pincomp (the manual page pincomp.1).\n";

namespace {

struct LongWord {
  const char* word;
  LongForm form;
  size_t names;  // the file names that the form takes
};

// clang-format off
constexpr LongWord LONG_WORDS[] = {
    {"--help",    LongForm::HELP,    0},
    {"-h",        LongForm::HELP,    0},
    {"--version", LongForm::VERSION, 0},
    {"--inspect", LongForm::INSPECT, 1},
    {"--diff",    LongForm::DIFF,    2},
};
// clang-format on

const LongWord* FindLongWord(const char* word) {
  for (const LongWord& row : LONG_WORDS) {
    if (std::strcmp(row.word, word) == 0) return &row;
  }
  return nullptr;
}

bool IsQuiet(const char* word) {
  return std::strcmp(word, "-q") == 0;
}

bool IsJson(const char* word) {
  return std::strcmp(word, "--json") == 0;
}

// The result points into the caller's table, which must outlive the CommandLine that stores it.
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

LongCommandLine ParseLongForm(int argc, const char* const* argv) {
  LongCommandLine line;
  int first = 1;
  while (first < argc && IsQuiet(argv[first])) ++first;
  if (first == argc || (FindLongWord(argv[first]) == nullptr && !IsJson(argv[first]))) {
    return line;
  }
  const LongWord* form = nullptr;
  bool namesOnly = false;
  for (int at = first; at < argc; ++at) {
    const char* word = argv[at];
    const bool option = !namesOnly && word[0] == '-' && word[1] != '\0';
    if (!option) {
      line.names.emplace_back(word);
    } else if (std::strcmp(word, "--") == 0) {
      namesOnly = true;
    } else if (IsQuiet(word)) {
      // No logo is shown in these forms anyway.
    } else if (IsJson(word)) {
      if (line.json) throw UsageError{};
      line.json = true;
    } else if (const LongWord* found = FindLongWord(word); found != nullptr && form == nullptr) {
      form = found;
    } else {
      throw UsageError{};
    }
  }
  if (form == nullptr || line.names.size() != form->names) throw UsageError{};
  if (line.json && form->names == 0) throw UsageError{};
  line.form = form->form;
  return line;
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
