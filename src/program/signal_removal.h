#ifndef PINCOMP_PROGRAM_SIGNAL_REMOVAL_H_
#define PINCOMP_PROGRAM_SIGNAL_REMOVAL_H_

#include <fcntl.h>
#include <limits.h>
#include <signal.h>

namespace pincomp {

/// The signals that end a run on a user's or the system's request and after
/// which no new output file may stay behind.
inline constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
inline constexpr int ENDING_SIGNAL_COUNT = 4;

/// A new file that a signal is to remove: its directory (a descriptor, or
/// AT_FDCWD) and its name there, held in place so that a signal handler
/// reads it as it stands, without taking memory or calling into the
/// library. An empty name removes nothing.
struct PendingRemoval {
  int directory = AT_FDCWD;
  char name[NAME_MAX + 1] = {};
};

/// While it exists, each of the `ENDING_SIGNALS` that the process does not
/// ignore first removes the file that `pending` names and then ends the
/// process as the signal itself would have. `pending` must outlive it, and
/// one exists at a time.
class RemovalOnSignal {
 public:
  explicit RemovalOnSignal(const PendingRemoval& pending);
  ~RemovalOnSignal();
  RemovalOnSignal(const RemovalOnSignal&) = delete;
  RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

 private:
  struct sigaction previous_[ENDING_SIGNAL_COUNT];
};

/// Holds the `ENDING_SIGNALS` back while it exists; one that comes meanwhile
/// is acted on when it ends. Around a step that must not be cut in two
/// (a new file put in its name's place), so that no signal falls between
/// the step's system calls.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace pincomp

#endif  // PINCOMP_PROGRAM_SIGNAL_REMOVAL_H_
