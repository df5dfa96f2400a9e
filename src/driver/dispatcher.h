#ifndef PINCOMP_DRIVER_DISPATCHER_H_
#define PINCOMP_DRIVER_DISPATCHER_H_

namespace pincomp {

/// Runs the program on a command line: scans it, shows the logo, runs the
/// one command and returns the exit status; every error ends it early with
/// its own status and message.
int RunProgram(int argc, const char* const* argv);

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_DISPATCHER_H_
