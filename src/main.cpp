// Entry point: a command word runs a batch command; without one the interactive program starts.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "platform/host_quit.h"
#include "platform/host_signals.h"

int main(int argc, char** argv) {
  // A file size limit must show up as a failed write, not kill the process half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  // SIGINT, SIGTERM and SIGHUP end the program through its own clean-up: no unfinished file
  // left behind, the screen restored.
  dw::CatchQuitSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  int code = 0;
  try {
    code = dw::RunCommandLine(args, std::cout, std::cerr);
  } catch (const dw::HostQuit& quit) {
    return quit.exitCode;
  }
  if (code < 0) {
    // The window and terminal front ends are still to come; say what works today.
    std::cerr << "depthweave: this build has no window or terminal to show the interactive "
                 "program in;\n"
                 "  'depthweave replay SCRIPT --snapshots DIR' runs it without a display.\n\n";
    dw::RunCommandLine({"--help"}, std::cerr, std::cerr);
    return 2;
  }
  // A signal that came while the machine could no longer act on it still ends the run as one.
  if (int signal = dw::CaughtQuitSignal()) return dw::kExitCodeForSignalBase + signal;
  return code;
}
