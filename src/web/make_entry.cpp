// The studio's entry into `depthweave make`: the page's worker writes the source into the
// module's memory file system and passes the same arguments the command line takes, one a line,
// so that the browser's picture is the command's, byte for byte, and its messages are too.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "cli/commands.h"

namespace {

// What the last run wrote on its error stream; the worker reads it after a run.
std::string& LastMessage() {
  static std::string message;
  return message;
}

dw::Arguments SplitLines(const std::string& text) {
  dw::Arguments args;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) args.push_back(line);
  return args;
}

}  // namespace

extern "C" {

// Runs make with the arguments (after the command word), one a line; returns its exit code.
EMSCRIPTEN_KEEPALIVE int MakeWithArguments(const char* lines) {
  // Emscripten's processes start with a umask that takes every permission away, which would
  // leave the picture unreadable; a shell's usual one makes it as the command line does.
  ::umask(022);
  std::ostringstream out, err;
  const int code = dw::RunMake(SplitLines(lines), out, err);
  LastMessage() = err.str();
  return code;
}

EMSCRIPTEN_KEEPALIVE const char* MakeMessage() {
  return LastMessage().c_str();
}

}  // extern "C"

int main() {
  return 0;
}
