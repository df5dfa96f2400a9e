#ifndef PINCOMP_PROGRAM_DISPATCHER_H_
#define PINCOMP_PROGRAM_DISPATCHER_H_

#include "program/command_line.h"

namespace pincomp {

/// Runs the program on a command line: scans it, shows the logo, runs the
/// one command, reports what went wrong on standard error and returns the
/// exit status.
int RunProgram(int argc, const char* const* argv);

// The commands as the dispatcher runs them, once the command line has been
// settled: each opens its files, calls the library and reports its
// diagnostic; each returns the exit status.
int RunDump(const CommandLine& line);
int RunUndump(const CommandLine& line);
int RunCompile(const CommandLine& line);
int RunDecompile(const CommandLine& line);
int RunConvert(const CommandLine& line);
int RunTest(const CommandLine& line);

}  // namespace pincomp

#endif  // PINCOMP_PROGRAM_DISPATCHER_H_
