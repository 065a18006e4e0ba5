// Entry point: a command word runs a batch command; without one (or with a front end's flag,
// such as --window) the interactive program starts on a front end.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/message_colour.h"
#include "launch/front_end_choice.h"
#include "launch/front_ends.h"
#include "launch/run_interactive.h"
#include "platform/host_quit.h"
#include "platform/host_signals.h"
#include "platform/host_streams.h"

namespace {

int StartInteractive(const std::string& flag) {
  const dw::FrontEndChoice choice =
      dw::ChooseFrontEnd(flag, std::getenv("DEPTHWEAVE_FRONTEND"), dw::FrontEnds());
  if (choice.frontEnd == nullptr) {
    std::cerr << "depthweave: " << choice.problem << "\n";
    return 2;
  }
  return dw::RunInteractive(*choice.frontEnd, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit must show up as a failed write, not kill the process half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  // SIGINT, SIGTERM and SIGHUP end the program through its own clean-up: no unfinished file
  // left behind, the screen restored.
  dw::CatchQuitSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool interactive = args.empty() || (args.size() == 1 && dw::IsFrontEndFlag(args[0]));
  // Before anything is opened: a command's output has nowhere to go when standard output is
  // closed, and the first file opened would take its place.
  dw::FillClosedStandardStreams(interactive);
  if (!interactive && !dw::StandardOutputOpen()) {
    std::cerr << "depthweave: standard output is closed\n";
    return 1;
  }
  int code = 0;
  try {
    if (interactive) {
      code = StartInteractive(args.empty() ? "" : args[0]);
    } else {
      // Messages in colour only where a person reads them (and never with NO_COLOR).
      const bool colour = dw::MessagesInColour(isatty(STDERR_FILENO) == 1, std::getenv("NO_COLOR"),
                                               std::getenv("TERM"));
      dw::ColouredMessageStream colouredErr(std::cerr);
      code =
          dw::RunCommandLine(args, std::cout, colour ? colouredErr : std::cerr, dw::FrontEndHelp());
    }
  } catch (const dw::HostQuit& quit) {
    return quit.exitCode;
  }
  if (!interactive) {
    if (const int err = dw::CloseStandardOutput(); err != 0) {
      std::cerr << "depthweave: write error on standard output: " << std::strerror(err) << "\n";
      if (code == 0) code = 1;
    }
  }
  // A signal that came while the machine could no longer act on it still ends the run as one.
  if (int signal = dw::CaughtQuitSignal()) return dw::kExitCodeForSignalBase + signal;
  return code;
}
