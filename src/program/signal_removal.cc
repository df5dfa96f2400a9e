#include "program/signal_removal.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace pincomp {
namespace {

// The only variable of the program that a run changes, and why it must be
// one: a signal handler gets no argument of the program's own, so the file
// that it is to remove can reach it only through a place that the whole
// process shares. It points to the removal of the one `RemovalOnSignal`
// that exists, and is null otherwise; it is written only while the handler
// is not installed, and the handler only reads it, through an atomic load
// that takes no lock.
std::atomic<const PendingRemoval*> signalRemoval{nullptr};
static_assert(std::atomic<const PendingRemoval*>::is_always_lock_free);

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : ENDING_SIGNALS) sigaddset(&signals, signal);
  return signals;
}

// Removes the pending file, then ends the process by `signal`: the handler
// is installed to reset itself, so the signal raised again here is acted on
// by its default action as soon as the handler returns. It calls only
// functions that are safe in a signal handler.
void RemoveAndEnd(int signal) {
  const int saved = errno;
  const PendingRemoval* pending = signalRemoval.load();
  if (pending != nullptr && pending->name[0] != '\0')
    unlinkat(pending->directory, pending->name, 0);
  raise(signal);
  errno = saved;
}

}  // namespace

RemovalOnSignal::RemovalOnSignal(const PendingRemoval& pending) {
  signalRemoval.store(&pending);
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  action.sa_mask = EndingSignals();
  action.sa_flags = SA_RESETHAND;
  for (int i = 0; i < ENDING_SIGNAL_COUNT; ++i) {
    sigaction(ENDING_SIGNALS[i], &action, &previous_[i]);
    // A signal that the process was started to ignore (nohup) stays ignored.
    if (previous_[i].sa_handler == SIG_IGN) sigaction(ENDING_SIGNALS[i], &previous_[i], nullptr);
  }
}

RemovalOnSignal::~RemovalOnSignal() {
  for (int i = 0; i < ENDING_SIGNAL_COUNT; ++i)
    sigaction(ENDING_SIGNALS[i], &previous_[i], nullptr);
  signalRemoval.store(nullptr);
}

SignalsHeld::SignalsHeld() {
  const sigset_t signals = EndingSignals();
  sigprocmask(SIG_BLOCK, &signals, &previous_);
}

SignalsHeld::~SignalsHeld() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace pincomp
