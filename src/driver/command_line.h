#ifndef PINCOMP_DRIVER_COMMAND_LINE_H_
#define PINCOMP_DRIVER_COMMAND_LINE_H_

#include <string>

namespace pincomp {

// The settings of the run, filled by `ParseCommandLine`.
extern char Command;           // 'a', 'b', 'c', 'd', 'r', 'T'; 0 for none
extern bool OldFormat;         // -o: write or print the old format
extern bool Quiet;             // -q, or the logo has been shown
extern std::string InputName;  // kept whole, of any length
extern std::string OutputName;

/// The option letters, in the order in which they are handed to the scanner.
inline constexpr const char* OPTION_LETTERS = "abcdroqT";

/// The line that names the program and its version.
inline constexpr const char* LOGO =
    "pincomp -- Version 1.2d -- Copyright (c) the pincomp authors\n";

/// Settles the command, the options and both file names from the command
/// line, or ends the run through `Usage`.
void ParseCommandLine(int argc, const char* const* argv);

/// Shows the logo and the usage text on standard error and ends the run
/// with status 1.
[[noreturn]] void Usage();

/// Shows the logo on standard error unless `Quiet` is set; then sets it.
void ShowLogo();

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_COMMAND_LINE_H_
