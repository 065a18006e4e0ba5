// Signal handlers that note a quit signal for the running machine, or clean up and end the
// process when no machine would notice.
#include "platform/host_signals.h"

#include <fcntl.h>
#include <limits.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

namespace dw {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;
volatile std::sig_atomic_t watchingMachines = 0;
volatile std::sig_atomic_t unfinishedNoted = 0;
volatile std::sig_atomic_t holding = 0;
volatile std::sig_atomic_t heldSignal = 0;
char unfinishedPath[PATH_MAX];

volatile std::sig_atomic_t terminalNoted = 0;
int terminalFd = -1;
struct termios terminalModes;
char terminalLeave[128];
size_t terminalLeaveLength = 0;

volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t suspendAsked = 0;
volatile std::sig_atomic_t continued = 0;

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int kTerminalSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
struct sigaction crashPrevious[std::size(kCrashSignals)];
struct sigaction terminalPrevious[std::size(kTerminalSignals)];
bool terminalCaught = false;

// Only async-signal-safe calls: fcntl, write, tcsetattr and tcflush. The bytes go only as far
// as the terminal takes them at once, and the modes are set without waiting for the output to
// drain: a terminal that does not read must not hold the process.
void RestoreNotedTerminal() {
  if (!terminalNoted) return;
  terminalNoted = 0;
  const int flags = ::fcntl(terminalFd, F_GETFL);
  if (flags >= 0 && ::fcntl(terminalFd, F_SETFL, flags | O_NONBLOCK) == 0) {
    size_t done = 0;
    while (done < terminalLeaveLength) {
      const ssize_t n = ::write(terminalFd, terminalLeave + done, terminalLeaveLength - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::fcntl(terminalFd, F_SETFL, flags);
  }
  ::tcsetattr(terminalFd, TCSANOW, &terminalModes);
  ::tcflush(terminalFd, TCIFLUSH);
}

void OnCrashSignal(int signal) {
  const int saved = errno;
  RestoreNotedTerminal();
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal) ::sigaction(signal, &crashPrevious[i], nullptr);
  }
  // Delivered when this handler returns, to the earlier action; a fault also comes again when
  // the faulting instruction runs again.
  ::raise(signal);
  errno = saved;
}

void OnTerminalSignal(int signal) {
  if (signal == SIGWINCH) resized = 1;
  if (signal == SIGTSTP) suspendAsked = 1;
  if (signal == SIGCONT) continued = 1;
}

bool Take(volatile std::sig_atomic_t& flag) {
  if (!flag) return false;
  flag = 0;
  return true;
}

// Cleans up what the handler can and ends the process as the signal's default action does.
void EndBySignal(int signal) {
  if (unfinishedNoted) ::unlink(unfinishedPath);
  RestoreNotedTerminal();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

void OnQuitSignal(int signal) {
  if (holding) {
    if (caughtSignal == 0) caughtSignal = signal;
    if (heldSignal == 0) heldSignal = signal;
    return;
  }
  if (watchingMachines > 0 && caughtSignal == 0) {
    caughtSignal = signal;
    return;
  }
  EndBySignal(signal);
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

void HoldQuitSignals() {
  heldSignal = 0;
  holding = 1;
}

void ReleaseQuitSignals() {
  holding = 0;
  const int signal = heldSignal;
  heldSignal = 0;
  if (signal != 0 && watchingMachines == 0) EndBySignal(signal);
}

void NoteTerminalToRestore(int fd, const struct termios& saved, const char* leaveBytes) {
  terminalNoted = 0;
  const size_t length = std::strlen(leaveBytes);
  if (length > sizeof terminalLeave) return;
  terminalFd = fd;
  terminalModes = saved;
  std::memcpy(terminalLeave, leaveBytes, length);
  terminalLeaveLength = length;
  terminalNoted = 1;
}

void ForgetTerminalToRestore() {
  terminalNoted = 0;
}

void CatchCrashSignals() {
  struct sigaction action {};
  action.sa_handler = OnCrashSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
    struct sigaction previous {};
    ::sigaction(kCrashSignals[i], nullptr, &previous);
    if (previous.sa_handler == OnCrashSignal) continue;  // already ours
    crashPrevious[i] = previous;
    ::sigaction(kCrashSignals[i], &action, nullptr);
  }
}

void CatchTerminalSignals() {
  if (terminalCaught) return;
  struct sigaction action {};
  action.sa_handler = OnTerminalSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a front end blocked in poll wakes up to act on it.
  action.sa_flags = 0;
  for (size_t i = 0; i < std::size(kTerminalSignals); ++i) {
    ::sigaction(kTerminalSignals[i], &action, &terminalPrevious[i]);
  }
  terminalCaught = true;
}

void ReleaseTerminalSignals() {
  if (!terminalCaught) return;
  for (size_t i = 0; i < std::size(kTerminalSignals); ++i) {
    ::sigaction(kTerminalSignals[i], &terminalPrevious[i], nullptr);
  }
  terminalCaught = false;
  resized = 0;
  suspendAsked = 0;
  continued = 0;
}

bool TakeResizeSignal() {
  return Take(resized);
}

bool TakeSuspendSignal() {
  return Take(suspendAsked);
}

bool TakeContinueSignal() {
  return Take(continued);
}

void StopProcess() {
  struct sigaction stop {
  }, mine{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, &mine);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &mine, nullptr);
}

}  // namespace dw
