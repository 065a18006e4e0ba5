// The interactive program on a real front end: the machine with the drives mapped, the program
// run to its end or to a quit from the host, the front end shut down (terminal restored, window
// closed) before any error is printed.
#pragma once

#include <iosfwd>

#include "launch/front_end_choice.h"

namespace dw {

// Returns the process exit code.
int RunInteractive(FrontEndKind kind, std::ostream& err);

}  // namespace dw
