// Which front end the interactive program runs on: chosen on the command line (--window,
// --terminal) or by DEPTHWEAVE_FRONTEND, else a window where a display answers, else the
// terminal where standard input and output are one, else none.
#pragma once

#include <string>
#include <vector>

namespace dw {

enum class FrontEndKind { None, Window, Terminal, Headless };

// What the process finds around it, asked only when needed.
struct Surroundings {
  const char* frontEndVariable = nullptr;  // DEPTHWEAVE_FRONTEND, or nullptr when unset
  bool windowBuilt = false;
  bool terminalBuilt = false;
  bool (*displayAnswers)() = nullptr;
  bool (*onTerminal)() = nullptr;
};

struct FrontEndChoice {
  FrontEndKind kind = FrontEndKind::None;
  std::string problem;  // why none could be chosen, one line
};

// flag is "--window", "--terminal" or empty.
FrontEndChoice ChooseFrontEnd(const std::string& flag, const Surroundings& around);

// Whether standard input and output are both a terminal.
bool StandardStreamsAreTerminal();

}  // namespace dw
