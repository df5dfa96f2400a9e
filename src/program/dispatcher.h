#ifndef PINCOMP_PROGRAM_DISPATCHER_H_
#define PINCOMP_PROGRAM_DISPATCHER_H_

namespace pincomp {

/// Runs the program on a command line: scans it, shows the logo, runs the
/// one command and returns the exit status; every error ends it early with
/// its own status and message.
int RunProgram(int argc, const char* const* argv);

// The commands as the dispatcher runs them, once the command line has been
// settled: each opens its input, calls the command and its conversions.
void RunDump();
void RunUndump();
void RunCompile();
void RunDecompile();
void RunConvert();
void RunTest();

}  // namespace pincomp

#endif  // PINCOMP_PROGRAM_DISPATCHER_H_
