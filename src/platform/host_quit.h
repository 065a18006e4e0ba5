// Quitting from the host: the window closed, or SIGINT, SIGTERM or SIGHUP. The machine's
// services throw HostQuit at the program's next wait, poll, pause or working step; it unwinds the
// program (an unfinished document's temporary file goes with it) to main, which cleans up as the
// menu's exit does and ends the process with the exit code carried here.
#pragma once

namespace dw {

struct HostQuit {
  int exitCode = 0;  // 0 for a closed window, 128 + the signal's number for a signal
};

inline constexpr int kExitCodeForSignalBase = 128;

}  // namespace dw
