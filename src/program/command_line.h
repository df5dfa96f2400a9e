#ifndef PINCOMP_PROGRAM_COMMAND_LINE_H_
#define PINCOMP_PROGRAM_COMMAND_LINE_H_

#include <span>
#include <string>
#include <vector>

namespace pincomp {

/// Which name loses its extension when a command is given one file name.
enum class StripName { NONE, INPUT, OUTPUT };

struct CommandLine;

/// Everything that differs between the commands in how they are named and
/// opened, one row per command.
struct CommandRow {
  char letter;
  int (*run)(const CommandLine& line);  // runs the command; returns the exit status
  bool takesFiles;                      // false: no file names, the standard streams
  StripName stripName;                  // with one file name
  bool dotInput;                        // the input gets the default extension "dot"
  bool dotOutput;     // the output gets the default extension "dot": a parameter file
  bool guardsInput;   // an output that is the input under another name is refused
  bool dashIsStdin;   // an input named "-" is standard input
  bool dashIsStdout;  // an output named "-" is standard output
};

/// The settings of one run, as the command line gives them.
struct CommandLine {
  const CommandRow* command = nullptr;
  bool oldFormat = false;  // -o: write or print the old format
  bool quiet = false;      // -q: no logo
  std::string inputName;   // kept whole, of any length
  std::string outputName;
  // What each name opens: the name itself, or, where the name rules made a
  // device's name of a path with a directory (sub/prn is PRN), that path
  // as it was given, since such a path names no device here.
  std::string inputPath;
  std::string outputPath;
};

/// The answer to every fault of the command line: the logo and the usage
/// text, status 1.
struct UsageError {};

/// The option letters, in the order in which they are handed to the scanner.
inline constexpr const char* OPTION_LETTERS = "abcdroqT";

/// The usage text and the line that names the program and its version.
extern const char* const USAGE_TEXT;
extern const char* const LOGO;

/// What --help (or -h) writes on standard output: every form of the
/// command line, with the name rules and where the manual page is.
extern const char* const HELP_TEXT;

/// The forms of the command line that are given by long options.
enum class LongForm { NONE, HELP, VERSION, INSPECT, DIFF };

/// A command line in one of the long forms: which form, --json, and the
/// file names, in the order given.
struct LongCommandLine {
  LongForm form = LongForm::NONE;
  bool json = false;
  std::vector<std::string> names;
};

/// The long form that the command line gives: its first word other than
/// -q is --help, -h, --version, --inspect, --diff or --json. Those words,
/// --json and -q may then stand in any order among the file names, and
/// "--" makes every later word a name. Returns the form NONE for a command
/// line of the other forms (a command letter first), which
/// `ParseCommandLine` reads; throws `UsageError` for a fault: two forms,
/// a form without its names or with too many, --json beside --help or
/// --version, or another word that begins with "-" (a name that does
/// goes after "--"; "-" alone is standard input).
LongCommandLine ParseLongForm(int argc, const char* const* argv);

/// The path to open for a file named `given` on the command line, which the
/// name rules made `name`: a device name with a directory or drive part
/// (sub/prn, which the rules make PRN) is an ordinary path, opened as
/// given; any other name is opened as the rules made it.
std::string PathToOpen(const std::string& given, const std::string& name);

/// The command (one of `commands`), the options and both file names that
/// the command line gives; throws `UsageError` for a fault.
CommandLine ParseCommandLine(int argc, const char* const* argv,
                             std::span<const CommandRow> commands);

}  // namespace pincomp

#endif  // PINCOMP_PROGRAM_COMMAND_LINE_H_
