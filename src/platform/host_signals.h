// The quit signals (SIGINT, SIGTERM, SIGHUP) of the process. While a machine runs, a caught
// signal is only noted and the machine unwinds the program at its next step (HostQuit), so the
// screen is restored and nothing is left half-written. When no machine would notice (a batch
// command working outside the machine), or on a second signal, the handler removes the noted
// unfinished file itself and the process ends as the signal's default action ends it.
//
// A terminal front end adds the terminal's own signals (a resize, Ctrl+Z, being continued),
// which are only noted for it to act on at its next step, and hands over what gives the terminal
// back, so that a process ending from a signal (a crash, or a quit that could not unwind) leaves
// the terminal as it found it.
//
// This is the one piece of process-wide state of the machine layer: a signal handler can reach
// nothing else.
#pragma once

struct termios;

namespace dw {

// Installs the handlers. Safe to call more than once.
void CatchQuitSignals();
// The caught signal's number, or 0.
int CaughtQuitSignal();
// Forgets a caught signal (for a process that goes on, such as a test).
void ForgetQuitSignal();

// A machine that checks for caught signals at its steps counts itself in while it exists.
struct QuitSignalWatch {
  QuitSignalWatch();
  ~QuitSignalWatch();
  QuitSignalWatch(const QuitSignalWatch&);
  QuitSignalWatch& operator=(const QuitSignalWatch&) { return *this; }
};

// The temporary file of an output being written, removed by the handler when the process ends
// from a signal without unwinding. One at a time; a longer path than the handler can hold is
// left to the unwinding.
void NoteUnfinishedFile(const char* path);
void ForgetUnfinishedFile();

// While held, a quit signal is only noted, however many come and whether or not a machine
// watches: for the few steps that must not stop halfway (a file being copied over in place).
// Release ends the process as the signal would have, when one came meanwhile and no machine
// watches to unwind; otherwise CaughtQuitSignal tells it.
void HoldQuitSignals();
void ReleaseQuitSignals();

// ---- The terminal ----
// The terminal's saved modes and the bytes that leave its program screen, restored by the
// handlers before the process ends from a signal. One terminal at a time.
void NoteTerminalToRestore(int fd, const struct termios& saved, const char* leaveBytes);
void ForgetTerminalToRestore();
// Handlers for the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT): they
// restore the noted terminal, then the signal goes on to what it did before (its default
// action, or a sanitizer's handler).
void CatchCrashSignals();
// Handlers that note SIGWINCH, SIGTSTP and SIGCONT; Release puts the earlier actions back.
void CatchTerminalSignals();
void ReleaseTerminalSignals();
// Whether the signal came since the last call.
bool TakeResizeSignal();
bool TakeSuspendSignal();
bool TakeContinueSignal();
// Stops the process as Ctrl+Z does by default; returns once it is continued.
void StopProcess();

}  // namespace dw
