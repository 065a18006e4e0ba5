// The classic page's program: the interactive program as `depthweave` runs it with no
// arguments, on the web front end, with C: the visitor's own files (kept in the browser's
// storage), D: the sample pictures and E: the module's home folder. The page learns how it
// ended.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/shell.h"
#include "platform/dos/runtime_error.h"
#include "platform/machine.h"
#include "platform/web/web_front_end.h"

namespace {

EM_JS(void, WebEnded, (int code, const char* message),
      { Module.dwHost.ended(code, UTF8ToString(message)); });

}  // namespace

int main() {
  // Emscripten starts with a umask that takes every permission away; a shell's usual one lets
  // the documents the program writes be read back for download.
  ::umask(022);
  auto machine = std::make_unique<dw::Machine>();
  auto app = std::make_unique<dw::AppState>();
  dw::WebFrontEnd frontEnd;
  dw::AttachFrontEnd(*machine, frontEnd);
  dw::MapDrives(machine->dos, {"/c", "/samples", "/home/web_user"},
                [](const char*) -> const char* { return nullptr; });
  int code = 0;
  std::string message;
  try {
    code = dw::RunProgram(*machine, *app);
  } catch (const dw::HostQuit& quit) {
    code = quit.exitCode;
  } catch (const dw::RuntimeError& e) {
    message = "Runtime error " + std::to_string(e.code()) + ": " + e.what();
    code = 1;
  }
  WebEnded(code, message.c_str());
  return code;
}
