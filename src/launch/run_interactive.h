// The interactive program on a real front end: the machine with the drives mapped, the program
// run to its end or to a quit from the host, the front end shut down (terminal restored, window
// closed) before any error is printed.
#pragma once

#include <iosfwd>

#include "platform/front_end_entry.h"

namespace dw {

// Returns the process exit code.
int RunInteractive(const FrontEndEntry& entry, std::ostream& err);

}  // namespace dw
