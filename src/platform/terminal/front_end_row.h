// The terminal in the launcher's table: --terminal, only where standard input and output are
// one terminal.
#pragma once

#include <unistd.h>

#include "platform/front_end_entry.h"
#if DEPTHWEAVE_HAS_TERMINAL
#include "platform/terminal/terminal_front_end.h"
#endif

namespace dw {

inline bool StandardStreamsAreTerminal() {
  return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

inline constexpr FrontEndEntry kTerminalFrontEnd = {
    .name = "terminal",
    .flag = "--terminal",
    .flagHelp = "start it in this terminal",
    .built = DEPTHWEAVE_HAS_TERMINAL != 0,
    .notBuilt = "this build has no terminal front end",
    .canOpenHere = StandardStreamsAreTerminal,
    .cannotOpen = "standard input and output are not a terminal",
    .askedNeedsCanOpen = true,
    .startsUnasked = "in the terminal when standard input and output are one",
#if DEPTHWEAVE_HAS_TERMINAL
    .open = OpenTerminalFrontEnd,
#endif
};

}  // namespace dw
