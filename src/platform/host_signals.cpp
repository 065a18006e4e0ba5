// Signal handlers that note a quit signal for the running machine, or clean up and end the
// process when no machine would notice.
#include "platform/host_signals.h"

#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace dw {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;
volatile std::sig_atomic_t watchingMachines = 0;
volatile std::sig_atomic_t unfinishedNoted = 0;
char unfinishedPath[PATH_MAX];

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnQuitSignal(int signal) {
  if (watchingMachines > 0 && caughtSignal == 0) {
    caughtSignal = signal;
    return;
  }
  if (unfinishedNoted) ::unlink(unfinishedPath);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

}  // namespace

void CatchQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int s : kQuitSignals) sigaddset(&action.sa_mask, s);
  // No SA_RESTART: a front end blocked in poll or read wakes up to let the machine unwind.
  action.sa_flags = 0;
  for (int s : kQuitSignals) ::sigaction(s, &action, nullptr);
}

int CaughtQuitSignal() {
  return caughtSignal;
}

void ForgetQuitSignal() {
  caughtSignal = 0;
}

QuitSignalWatch::QuitSignalWatch() {
  watchingMachines = watchingMachines + 1;
}
QuitSignalWatch::QuitSignalWatch(const QuitSignalWatch&) {
  watchingMachines = watchingMachines + 1;
}
QuitSignalWatch::~QuitSignalWatch() {
  watchingMachines = watchingMachines - 1;
}

void NoteUnfinishedFile(const char* path) {
  unfinishedNoted = 0;
  const size_t length = std::strlen(path);
  if (length >= sizeof unfinishedPath) return;
  std::memcpy(unfinishedPath, path, length + 1);
  unfinishedNoted = 1;
}

void ForgetUnfinishedFile() {
  unfinishedNoted = 0;
}

}  // namespace dw
