// The quit signals (SIGINT, SIGTERM, SIGHUP) of the process. While a machine runs, a caught
// signal is only noted and the machine unwinds the program at its next step (HostQuit), so the
// screen is restored and nothing is left half-written. When no machine would notice (a batch
// command working outside the machine), or on a second signal, the handler removes the noted
// unfinished file itself and the process ends as the signal's default action ends it.
//
// This is the one piece of process-wide state of the machine layer: a signal handler can reach
// nothing else.
#pragma once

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

}  // namespace dw
