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

namespace dw {

int RunInteractive(const FrontEndEntry& entry, std::ostream& err) {
  std::string problem;
  std::unique_ptr<FrontEnd> frontEnd;
  if (entry.open != nullptr) {
    frontEnd = entry.open(problem);
  } else {
    problem = "no front end to run the program on";
  }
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
