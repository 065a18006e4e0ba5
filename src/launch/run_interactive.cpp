// Starting the interactive program on the chosen front end and ending it cleanly.
#include "launch/run_interactive.h"

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "app/app_state.h"
#include "app/shell.h"
#include "cli/drive_setup.h"
#include "platform/dos/runtime_error.h"
#include "platform/machine.h"
#if DEPTHWEAVE_HAS_TERMINAL
#include "platform/terminal/terminal_front_end.h"
#endif
#if DEPTHWEAVE_HAS_WINDOW
#include "platform/sdl/window_front_end.h"
#endif

namespace dw {
namespace {

std::unique_ptr<FrontEnd> OpenFrontEnd(FrontEndKind kind, std::string& problem) {
  switch (kind) {
#if DEPTHWEAVE_HAS_WINDOW
    case FrontEndKind::Window:
      return OpenWindowFrontEnd(problem);
#endif
#if DEPTHWEAVE_HAS_TERMINAL
    case FrontEndKind::Terminal:
      return OpenTerminalFrontEnd(problem);
#endif
    case FrontEndKind::Headless:
      problem = "the headless front end runs key scripts: depthweave replay SCRIPT --snapshots DIR";
      return nullptr;
    default:
      problem = "no front end to run the program on";
      return nullptr;
  }
}

}  // namespace

int RunInteractive(FrontEndKind kind, std::ostream& err) {
  std::string problem;
  std::unique_ptr<FrontEnd> frontEnd = OpenFrontEnd(kind, problem);
  if (!frontEnd) {
    err << "depthweave: " << problem << "\n";
    return 2;
  }
  auto machine = std::make_unique<Machine>();
  auto app = std::make_unique<AppState>();
  AttachFrontEnd(*machine, *frontEnd);
  MapDrives(machine->dos, DefaultDrives(),
            [](const char* name) -> const char* { return std::getenv(name); });
  int code = 0;
  std::string failure;
  try {
    code = RunProgram(*machine, *app);
  } catch (const HostQuit& quit) {
    code = quit.exitCode;
  } catch (const RuntimeError& e) {
    failure = "Runtime error " + std::to_string(e.code()) + ": " + e.what();
    code = 1;
  }
  // The screen is handed back before anything is printed on it.
  app.reset();
  machine.reset();
  frontEnd.reset();
  if (!failure.empty()) err << failure << "\n";
  return code;
}

}  // namespace dw
