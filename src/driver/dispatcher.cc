/*
 * Carries out one command per run: the command line is parsed into shared settings, the logo is
 * shown, and the letter in `Command` picks a function from a table. The functions take no
 * arguments and work on shared state, so input is opened and read or compiled before
 * `WriteDotFile`. `RunProgram` turns a `ProgramExit` or exhausted memory into a status and a text.
 */
#include "driver/dispatcher.h"

#include <clocale>
#include <cstdio>
#include <new>

#include "driver/command_line.h"
#include "driver/diagnostics.h"
#include "driver/streams.h"
#include "model/dot_file.h"
#include "paramfile/param_compiler.h"

namespace pincomp {
namespace {

[[noreturn]] void NotAvailable(const char* what) {
  Fatal(254, "%s is not available in this version", what);
}

// Between the two versions a parameter file needs the header conversion.
void ConvertHeader() {
  NotAvailable("Conversion between DOT file versions");
}

void RunCompile() {
  OpenInput();
  CompileParameterFile();
  if (OldFormat) ConvertHeader();
  WriteDotFile();
}

void RunConvert() {
  OpenInput();
  ReadDotFile();
  // Converts only when the file's version and the wanted one differ: version 1 with -o is written
  // without conversion, version 1 without -o is not.
  if ((FileVersion == 1) != OldFormat) ConvertHeader();
  WriteDotFile();
}

void RunDump() {
  OpenInput();
  NotAvailable("Command -a");
}

void RunUndump() {
  OpenInput();
  NotAvailable("Command -b");
}

void RunDecompile() {
  OpenInput();
  NotAvailable("Command -d");
}

void RunTest() {
  NotAvailable("Command -T");
}

struct CommandEntry {
  char letter;
  void (*run)();
};

constexpr CommandEntry COMMANDS[] = {
    {'a', RunDump},      {'b', RunUndump},  {'c', RunCompile},
    {'d', RunDecompile}, {'r', RunConvert}, {'T', RunTest},
};

void RunCommand() {
  for (const CommandEntry& entry : COMMANDS) {
    if (entry.letter == Command) return entry.run();
  }
  // Reached when no row has the letter, as with 0 for no command.
  InternalError(6);
}

}  // namespace

int RunProgram(int argc, const char* const* argv) {
  // The national case map follows the user's character type; nothing else
  // in the program depends on the locale.
  std::setlocale(LC_CTYPE, "");
  int status = 0;
  std::string text;
  try {
    ParseCommandLine(argc, argv);
    ShowLogo();
    RunCommand();
  } catch (const ProgramExit& exit) {
    status = exit.status;
    text = exit.text;
  } catch (const std::bad_alloc&) {
    status = 100;
    text = "*** Out of memory\n";
  }
  // After a normal run the text is still empty and nothing is printed.
  std::fputs(text.c_str(), stderr);
  return status;
}

}  // namespace pincomp
