// What the environment tells about the terminal before it is asked anything: whether it takes
// UTF-8 (the locale), whether it is the Linux console (which has no bright backgrounds), whether
// it can place the cursor at all, whether it takes colours as red, green and blue, and whether
// the user wants the mouse left to the terminal.
#pragma once

#include <functional>

namespace dw {

struct TerminalTraits {
  bool utf8 = false;
  bool linuxConsole = false;
  bool dumb = false;
  bool mouseWanted = true;
  bool trueColour = false;  // COLORTERM says the terminal takes 24-bit colours
};

// Reads LC_ALL, LC_CTYPE, LANG, TERM, COLORTERM and DEPTHWEAVE_MOUSE through getenv.
TerminalTraits ReadTerminalTraits(const std::function<const char*(const char*)>& getenv);

}  // namespace dw
