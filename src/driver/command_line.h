#ifndef PINCOMP_DRIVER_COMMAND_LINE_H_
#define PINCOMP_DRIVER_COMMAND_LINE_H_

#include <span>
#include <string>

#include "driver/stream.h"

namespace pincomp {

/// How the text writer breaks a line that grows too long.
enum class LineBreak {
  CONTINUATION,  // " \" at the end and two blanks on the next line: read back as one
  PLAIN,         // a plain line end: every line of a byte list stands by itself
};

/// Where the code emitter sends the literal bytes of a code sequence.
enum class LiteralSink {
  POOL,    // into the sequence being compiled, with its instructions
  OUTPUT,  // straight to the output file; instructions are dropped (byte lists)
};

/// Which name loses its extension when a command is given one file name.
enum class StripName { NONE, INPUT, OUTPUT };

/// Everything that differs between the commands, one row per command. The
/// rows themselves, with the functions that run them, stand at the top of
/// the program; every lower layer reads the fields of `CurrentCommand`.
struct CommandRow {
  char letter;
  void (*run)();
  bool takesFiles;      // false: no file names, the standard streams
  StripName stripName;  // with one file name
  bool dotInput;        // the input gets the default extension "dot"
  bool dotOutput;       // the output gets the default extension "dot"
  bool guardsInput;     // opens its output first: an output that is the input is refused
  StreamMode input;
  bool dashIsStdin;  // an input named "-" is standard input
  StreamMode output;
  bool dashIsStdout;  // an output named "-" is standard output
  LineBreak lineBreak;
  LiteralSink literals;
};

// The settings of the run, filled by `ParseCommandLine`.
extern char Command;                      // 'a', 'b', 'c', 'd', 'r', 'T'; 0 for none
extern const CommandRow* CurrentCommand;  // the row of `Command`; null for none
extern bool OldFormat;                    // -o: write or print the old format
extern bool Quiet;                        // -q, or the logo has been shown
extern std::string InputName;             // kept whole, of any length
extern std::string OutputName;

/// The option letters, in the order in which they are handed to the scanner.
inline constexpr const char* OPTION_LETTERS = "abcdroqT";

/// The line that names the program and its version.
extern const char* const LOGO;

/// Makes the row of `letter` in `commands` the current command; false when
/// there is none.
bool SelectCommand(char letter, std::span<const CommandRow> commands);

/// Settles the command (one of `commands`), the options and both file names
/// from the command line, or ends the run through `Usage`.
void ParseCommandLine(int argc, const char* const* argv, std::span<const CommandRow> commands);

/// Shows the logo and the usage text on standard error and ends the run
/// with status 1.
[[noreturn]] void Usage();

/// Shows the logo on standard error unless `Quiet` is set; then sets it.
void ShowLogo();

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_COMMAND_LINE_H_
