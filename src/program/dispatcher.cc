#include "program/dispatcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "driver/file_names.h"
#include "pincomp/inspect.h"
#include "pincomp/listing.h"
#include "pincomp/pincomp.h"
#include "program/command_table.h"
#include "program/files.h"

namespace pincomp {
namespace {

// `text` as a terminal is to show it: every control character (below 32,
// and DEL) as ^ and a letter (^[, ^?), so that no byte of an input or a
// file name in a message can steer the terminal. The messages' own texts
// hold none.
std::string Visible(const std::string& text) {
  constexpr unsigned char DEL = 127;
  std::string shown;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte == DEL) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

// Writes `diagnostic` to standard error as the program reports an error:
// its notes, then its message, each after "*** "; returns its status.
// To a file or a pipe every byte goes as it is; a terminal is shown its
// control characters in a visible form.
int Report(const Diagnostic& diagnostic) {
  if (diagnostic.ok()) return StatusNumber(Status::SUCCESS);
  const bool terminal = isatty(STDERR_FILENO) != 0;
  const auto put = [terminal](const std::string& line) {
    std::fprintf(stderr, "*** %s\n", terminal ? Visible(line).c_str() : line.c_str());
  };
  for (const std::string& note : diagnostic.notes) put(note);
  put(diagnostic.message);
  return diagnostic.status;
}

Diagnostic CannotOpenInput(const std::string& name) {
  return ErrorDiagnostic(ErrorCode::CANNOT_OPEN_INPUT, name);
}

Diagnostic CannotOpenOutput(const std::string& name) {
  return ErrorDiagnostic(ErrorCode::CANNOT_OPEN_OUTPUT, name);
}

Names NamesOf(const CommandLine& line) {
  return {line.inputName, line.outputName};
}

Diagnostic CannotWrite(const std::string& name) {
  return ErrorDiagnostic(ErrorCode::CANNOT_WRITE_OUTPUT, name);
}

// Finishes the output of a command that ended as `result` says: closes it,
// reports a failed write and returns the exit status. An output that was
// written whole takes the place of its name on success, and after an error
// of the input of a command that keeps its partial output (a text or a byte
// list); otherwise, and whenever a write failed, the previous file stays.
int Finish(OutputFile& output, const CommandLine& line, Diagnostic result) {
  if (!output.Close() || output.WriteFailed()) {
    output.Discard(true);
    if (result.ok()) result = CannotWrite(line.outputName);
    return Report(result);
  }
  if (!result.ok() && line.command->dotOutput) {
    output.Discard(false);
    return Report(result);
  }
  const OutputFile::Commitment commitment = output.Commit();
  if (result.ok() && commitment == OutputFile::Commitment::NAME_CHANGED) {
    result = CannotOpenOutput(line.outputName);
  } else if (result.ok() && commitment == OutputFile::Commitment::FAILED) {
    result = CannotWrite(line.outputName);
  }
  return Report(result);
}

// Reads the parameter file of `line` into `file`, converted into the layout
// that -o selects.
Diagnostic ReadConverted(const CommandLine& line, ParamFile& file) {
  InputFile input;
  if (!input.Open(line)) return CannotOpenInput(line.inputName);
  Diagnostic result = ReadParamFile(input, file, NamesOf(line));
  if (result.ok()) result = Convert(file, line.oldFormat ? OLD_DOT_VERSION : CURRENT_DOT_VERSION);
  return result;
}

// Opens the output of `line`, writes it with `write` (which returns how
// that went) and finishes it; returns the exit status.
template <typename Write>
int WriteOutput(const CommandLine& line, Write write) {
  OutputFile output;
  if (!output.Open(line)) return Report(CannotOpenOutput(line.outputName));
  return Finish(output, line, write(output));
}

// A command that opens its output before it reads its input, and streams
// the one into the other with `job` (a and b).
int StreamOutput(const CommandLine& line,
                 Diagnostic (*job)(Reader& in, Writer& out, const Names& names)) {
  InputFile input;
  if (!input.Open(line)) return Report(CannotOpenInput(line.inputName));
  return WriteOutput(line, [&](Writer& out) { return job(input, out, NamesOf(line)); });
}

// Opens each standard stream that the program was started without on the
// null device, so that no file that the program opens takes its place and
// receives what is meant for that stream.
void OpenStandardStreams() {
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    if (fcntl(stream, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is the closed stream's own.
    const int opened = open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != stream) close(opened);
  }
}

// The usage text, after the logo, on standard error.
int Usage() {
  std::fputs(LOGO, stderr);
  std::fputs(USAGE_TEXT, stderr);
  return StatusNumber(Status::USAGE);
}

// The parameter file that `given` names as command d names its input
// (standard input for "-"), read whole into `bytes`; its name as messages
// give it in `name`. A file that cannot be opened is d's error.
Diagnostic OpenParamFile(const std::string& given, std::string* name, InputFile& input) {
  CommandLine line;
  for (const CommandRow& row : CommandTable) {
    if (row.letter == 'd') line.command = &row;
  }
  line.inputName = given;
  if (given == "-") {
    input.UseStandardInput();
  } else {
    AddDefaultExtension(line.inputName, "dot");
    line.inputPath = PathToOpen(given, line.inputName);
    if (!input.Open(line)) return CannotOpenInput(line.inputName);
  }
  *name = line.inputName;
  return {};
}

// Writes `text` to standard output; false when it could not be written.
bool PutOutput(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

// pincomp --inspect FILE [--json]: the file listed on standard output;
// d's message for a file that it refuses goes to standard error. The
// status is d's.
int RunInspect(const std::string& given, bool json) {
  InputFile input;
  std::string name;
  if (Diagnostic opened = OpenParamFile(given, &name, input); !opened.ok()) return Report(opened);
  const Inspection inspection = Inspect(input, {name, "-"});
  if (!PutOutput(json ? InspectJson(inspection, name) : InspectText(inspection, name))) {
    return Report(CannotWrite("-"));
  }
  return Report(inspection.verdict);
}

// The statuses of --diff, as cmp and diff end: files from which a driver
// reads the same values, files from which it reads different ones, and
// trouble, with the message that command d gives for it on standard error.
enum DiffStatus : int { DIFF_SAME = 0, DIFF_DIFFERENT = 1, DIFF_TROUBLE = 2 };

// pincomp --diff A B [--json].
int RunDiff(const std::string& givenA, const std::string& givenB, bool json) {
  // Standard input can be read once: it cannot be both files.
  if (givenA == "-" && givenB == "-") {
    Diagnostic both;
    both.status = DIFF_TROUBLE;
    both.message = "Standard input cannot be both files";
    Report(both);
    return DIFF_TROUBLE;
  }
  std::string names[2];
  std::string bytes[2];
  const std::string* given[2] = {&givenA, &givenB};
  for (int side = 0; side < 2; ++side) {
    InputFile input;
    if (Diagnostic opened = OpenParamFile(*given[side], &names[side], input); !opened.ok()) {
      Report(opened);
      return DIFF_TROUBLE;
    }
    for (char block[4096];;) {
      const long got = input.Read(block, sizeof block);
      if (got == 0) break;
      if (got < 0) {
        Report(ErrorDiagnostic(ErrorCode::CANNOT_READ_INPUT, names[side]));
        return DIFF_TROUBLE;
      }
      bytes[side].append(block, static_cast<size_t>(got));
    }
  }
  const Comparison comparison = Compare(bytes[0], bytes[1], {names[0], "-"}, {names[1], "-"});
  if (!comparison.trouble.ok()) {
    Report(comparison.trouble);
    return DIFF_TROUBLE;
  }
  if (!PutOutput(json ? DiffJson(comparison, names[0], names[1])
                      : DiffText(comparison, names[0], names[1]))) {
    Report(CannotWrite("-"));
    return DIFF_TROUBLE;
  }
  return Differs(comparison) ? DIFF_DIFFERENT : DIFF_SAME;
}

}  // namespace

int RunCompile(const CommandLine& line) {
  InputFile input;
  if (!input.Open(line)) return Report(CannotOpenInput(line.inputName));
  ParamFile file;
  // ENV_NAME is upper-cased as the user's character type says; nothing
  // else in the program depends on the locale.
  Diagnostic result = Compile(input, file, NamesOf(line), CaseMap::User());
  if (result.ok() && line.oldFormat) result = Convert(file, OLD_DOT_VERSION);
  if (!result.ok()) return Report(result);
  return WriteOutput(line, [&](Writer& out) { return WriteParamFile(file, out, NamesOf(line)); });
}

int RunConvert(const CommandLine& line) {
  ParamFile file;
  if (Diagnostic result = ReadConverted(line, file); !result.ok()) return Report(result);
  return WriteOutput(line, [&](Writer& out) { return WriteParamFile(file, out, NamesOf(line)); });
}

int RunDecompile(const CommandLine& line) {
  ParamFile file;
  if (Diagnostic result = ReadConverted(line, file); !result.ok()) return Report(result);
  return WriteOutput(line, [&](Writer& out) { return Decompile(file, out, NamesOf(line)); });
}

int RunDump(const CommandLine& line) {
  return StreamOutput(line, Dump);
}

int RunUndump(const CommandLine& line) {
  return StreamOutput(line, Undump);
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
  OpenStandardStreams();
  // A write past the file-size limit fails and is reported, as on a full
  // disk, instead of ending the process without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    // The long forms, which answer on standard output and show no logo.
    const LongCommandLine form = ParseLongForm(argc, argv);
    switch (form.form) {
      case LongForm::HELP:
        return PutOutput(HELP_TEXT) ? StatusNumber(Status::SUCCESS)
                                    : StatusNumber(Status::IO_OR_LIMIT);
      case LongForm::VERSION:
        return PutOutput(std::string("pincomp ") + LibraryVersion() + "\n")
                   ? StatusNumber(Status::SUCCESS)
                   : StatusNumber(Status::IO_OR_LIMIT);
      case LongForm::INSPECT:
        return RunInspect(form.names[0], form.json);
      case LongForm::DIFF:
        return RunDiff(form.names[0], form.names[1], form.json);
      case LongForm::NONE:
        break;
    }
    const CommandLine line = ParseCommandLine(argc, argv, CommandTable);
    if (!line.quiet) {
      std::fputs(LOGO, stderr);
      std::fflush(stderr);
    }
    return line.command->run(line);
  } catch (const UsageError&) {
    return Usage();
  } catch (const std::bad_alloc&) {
    return Report(ErrorDiagnostic(ErrorCode::OUT_OF_MEMORY));
  } catch (const std::exception& failure) {
    return Report(ErrorDiagnostic(ErrorCode::INTERNAL_EXCEPTION, failure.what()));
  }
}

}  // namespace pincomp
