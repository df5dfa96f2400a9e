#include "program/dispatcher.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "driver/file_names.h"
#include "pincomp/inspect.h"
#include "pincomp/pincomp.h"
#include "program/command_table.h"
#include "program/files.h"
#include "program/inspect_listing.h"

namespace pincomp {
namespace {

constexpr int STATUS_USAGE = 1;
constexpr int STATUS_IO_ERROR = 204;
constexpr int STATUS_INTERNAL = 254;

// Writes `diagnostic` to standard error as the program reports an error:
// its notes, then its message, each after "*** "; returns its status.
int Report(const Diagnostic& diagnostic) {
  if (diagnostic.ok()) return 0;
  for (const std::string& note : diagnostic.notes) std::fprintf(stderr, "*** %s\n", note.c_str());
  std::fprintf(stderr, "*** %s\n", diagnostic.message.c_str());
  return diagnostic.status;
}

// A diagnostic of an error that names no line.
Diagnostic Error(int status, std::string message) {
  return {status, std::move(message), 0, {}};
}

Diagnostic CannotOpen(const char* which, const std::string& name) {
  return Error(STATUS_USAGE, std::string("Cannot open ") + which + " file `" + name + "'");
}

Names NamesOf(const CommandLine& line) {
  return {line.inputName, line.outputName};
}

// Finishes the output of a command that ended as `result` says: closes it,
// reports a failed write (after which a parameter file is removed) and
// returns the exit status.
int Finish(OutputFile& output, const CommandLine& line, Diagnostic result) {
  const bool closed = output.Close();
  if (result.ok() && !closed) {
    result = Error(STATUS_IO_ERROR, "Cannot write to output file `" + line.outputName + "'");
  }
  // Only a failed write ends the writing of a parameter file this way.
  if (result.status == STATUS_IO_ERROR) output.RemovePartial();
  return Report(result);
}

// Reads the parameter file of `line` into `file`, converted into the layout
// that -o selects.
Diagnostic ReadConverted(const CommandLine& line, ParamFile& file) {
  InputFile input;
  if (!input.Open(line)) return CannotOpen("input", line.inputName);
  Diagnostic result = ReadParamFile(input, file, NamesOf(line));
  if (result.ok()) result = Convert(file, line.oldFormat ? 1 : 3);
  return result;
}

// The usage text, after the logo, on standard error.
int Usage() {
  std::fputs(LOGO, stderr);
  std::fputs(USAGE_TEXT, stderr);
  return STATUS_USAGE;
}

// pincomp --inspect FILE [--json]: the file that FILE names as command d
// names its input (standard input for "-"), listed on standard output;
// d's message for a file that it refuses goes to standard error. The
// status is d's.
int RunInspect(const std::string& given, bool json) {
  CommandLine line;
  for (const CommandRow& row : CommandTable) {
    if (row.letter == 'd') line.command = &row;
  }
  line.inputName = given;
  InputFile input;
  if (given == "-") {
    input.UseStandardInput();
  } else {
    AddDefaultExtension(line.inputName, "dot");
    if (!input.Open(line)) return Report(CannotOpen("input", line.inputName));
  }
  const Inspection inspection = Inspect(input, {line.inputName, "-"});
  const std::string listing =
      json ? InspectJson(inspection, line.inputName) : InspectText(inspection, line.inputName);
  std::fwrite(listing.data(), 1, listing.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    return Report(Error(STATUS_IO_ERROR, "Cannot write to output file `-'"));
  }
  return Report(inspection.verdict);
}

}  // namespace

int RunCompile(const CommandLine& line) {
  InputFile input;
  if (!input.Open(line)) return Report(CannotOpen("input", line.inputName));
  ParamFile file;
  Diagnostic result = Compile(input, file, NamesOf(line));
  if (result.ok() && line.oldFormat) result = Convert(file, 1);
  if (!result.ok()) return Report(result);
  OutputFile output;
  if (!output.Open(line)) return Report(CannotOpen("output", line.outputName));
  return Finish(output, line, WriteParamFile(file, output, NamesOf(line)));
}

int RunConvert(const CommandLine& line) {
  ParamFile file;
  if (Diagnostic result = ReadConverted(line, file); !result.ok()) return Report(result);
  OutputFile output;
  if (!output.Open(line)) return Report(CannotOpen("output", line.outputName));
  return Finish(output, line, WriteParamFile(file, output, NamesOf(line)));
}

int RunDecompile(const CommandLine& line) {
  ParamFile file;
  if (Diagnostic result = ReadConverted(line, file); !result.ok()) return Report(result);
  OutputFile output;
  if (!output.Open(line)) return Report(CannotOpen("output", line.outputName));
  return Finish(output, line, Decompile(file, output, NamesOf(line)));
}

int RunDump(const CommandLine& line) {
  InputFile input;
  if (!input.Open(line)) return Report(CannotOpen("input", line.inputName));
  OutputFile output;
  if (!output.Open(line)) return Report(CannotOpen("output", line.outputName));
  return Finish(output, line, Dump(input, output, NamesOf(line)));
}

int RunUndump(const CommandLine& line) {
  InputFile input;
  if (!input.Open(line)) return Report(CannotOpen("input", line.inputName));
  OutputFile output;
  if (!output.Open(line)) return Report(CannotOpen("output", line.outputName));
  return Finish(output, line, Undump(input, output, NamesOf(line)));
}

int RunTest(const CommandLine& line) {
  InputFile input;
  input.UseStandardInput();
  OutputFile output;
  output.UseStandardOutput();
  RoundTrip test(line.oldFormat);
  return Report(test.Run(input, output, {"-", "-"}));
}

int RunProgram(int argc, const char* const* argv) {
  // The national case map follows the user's character type; nothing else
  // in the program depends on the locale.
  std::setlocale(LC_CTYPE, "");
  // Given alone, --help and --version answer on standard output.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(USAGE_TEXT, stdout);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : STATUS_IO_ERROR;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("pincomp %s\n", LibraryVersion());
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : STATUS_IO_ERROR;
  }
  // So is --inspect FILE, with --json after it.
  const bool json = argc == 4 && std::strcmp(argv[argc - 1], "--json") == 0;
  const int words = argc - (json ? 1 : 0);
  try {
    if (words == 3 && std::strcmp(argv[1], "--inspect") == 0) return RunInspect(argv[2], json);
    const CommandLine line = ParseCommandLine(argc, argv, CommandTable);
    if (!line.quiet) {
      std::fputs(LOGO, stderr);
      std::fflush(stderr);
    }
    return line.command->run(line);
  } catch (const UsageError&) {
    return Usage();
  } catch (const std::bad_alloc&) {
    return Report(Error(100, "Out of memory"));
  } catch (const std::exception& failure) {
    return Report(Error(STATUS_INTERNAL, std::string("Internal error (") + failure.what() + ")"));
  }
}

}  // namespace pincomp
