#include "program/dispatcher.h"

#include <clocale>
#include <cstdio>
#include <exception>
#include <new>

#include "commands/dump_command.h"
#include "commands/test_command.h"
#include "commands/undump_command.h"
#include "driver/command_line.h"
#include "driver/diagnostics.h"
#include "driver/streams.h"
#include "model/dot_file.h"
#include "paramfile/old_header_converter.h"
#include "paramfile/param_compiler.h"
#include "paramfile/param_decompiler.h"
#include "program/command_table.h"

namespace pincomp {
namespace {

// Converts the image that was read or compiled into the layout of the
// version that -o selects; called only when the versions differ.
void ConvertHeader() {
  if (OldFormat) {
    NewToOldHeader();
  } else {
    OldToNewHeader();
  }
}

}  // namespace

void RunCompile() {
  OpenInput();
  CompileParameterFile();
  if (OldFormat) ConvertHeader();
  WriteDotFile();
}

void RunConvert() {
  OpenInput();
  ReadDotFile();
  if ((FileVersion == 1) != OldFormat) ConvertHeader();
  WriteDotFile();
}

void RunDump() {
  OpenInput();
  DumpCommand();
}

void RunUndump() {
  OpenInput();
  UndumpCommand();
}

void RunDecompile() {
  OpenInput();
  ReadDotFile();
  if ((FileVersion == 1) != OldFormat) ConvertHeader();
  if (OldFormat) {
    WriteOldParamText();
  } else {
    WriteParamText();
  }
}

void RunTest() {
  TestCommand();
}

int RunProgram(int argc, const char* const* argv) {
  // The national case map follows the user's character type; nothing else
  // in the program depends on the locale.
  std::setlocale(LC_CTYPE, "");
  int status = STATUS_SUCCESS;
  std::string text;
  try {
    ParseCommandLine(argc, argv, CommandTable);
    ShowLogo();
    CurrentCommand->run();
  } catch (const ProgramExit& exit) {
    status = exit.status;
    text = exit.text;
  } catch (const std::bad_alloc&) {
    status = STATUS_NO_MEMORY;
    text = "*** Out of memory\n";
  } catch (const std::exception& failure) {
    status = STATUS_INTERNAL;
    text = Format("*** Internal error (%s)\n", failure.what());
  } catch (...) {
    status = STATUS_INTERNAL;
    text = "*** Internal error (unknown exception)\n";
  }
  std::fputs(text.c_str(), stderr);
  return status;
}

}  // namespace pincomp
