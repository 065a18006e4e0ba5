// Choosing the front end from the command line, the environment and what answers.
#include "launch/front_end_choice.h"

#include <unistd.h>

#include <cstring>

namespace dw {
namespace {

FrontEndChoice Chosen(FrontEndKind kind, const Surroundings& around) {
  if (kind == FrontEndKind::Window && !around.windowBuilt) {
    return {FrontEndKind::None, "this build has no window front end (SDL2 was not found)"};
  }
  if (kind == FrontEndKind::Terminal && !around.terminalBuilt) {
    return {FrontEndKind::None, "this build has no terminal front end"};
  }
  if (kind == FrontEndKind::Terminal && around.onTerminal && !around.onTerminal()) {
    return {FrontEndKind::None, "standard input and output are not a terminal"};
  }
  return {kind, ""};
}

}  // namespace

FrontEndChoice ChooseFrontEnd(const std::string& flag, const Surroundings& around) {
  if (flag == "--window") return Chosen(FrontEndKind::Window, around);
  if (flag == "--terminal") return Chosen(FrontEndKind::Terminal, around);
  if (const char* v = around.frontEndVariable; v != nullptr && *v != '\0') {
    if (std::strcmp(v, "window") == 0) return Chosen(FrontEndKind::Window, around);
    if (std::strcmp(v, "terminal") == 0) return Chosen(FrontEndKind::Terminal, around);
    if (std::strcmp(v, "headless") == 0) return {FrontEndKind::Headless, ""};
    return {FrontEndKind::None, "DEPTHWEAVE_FRONTEND must be window, terminal or headless"};
  }
  if (around.windowBuilt && around.displayAnswers && around.displayAnswers()) {
    return {FrontEndKind::Window, ""};
  }
  if (around.terminalBuilt && around.onTerminal && around.onTerminal()) {
    return {FrontEndKind::Terminal, ""};
  }
  return {FrontEndKind::None,
          "no display answers and standard input and output are not a "
          "terminal, so there is nowhere to show the program"};
}

bool StandardStreamsAreTerminal() {
  return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

}  // namespace dw
