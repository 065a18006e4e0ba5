// Which front end the interactive program runs on: chosen by its flag on the command line or by
// DEPTHWEAVE_FRONTEND, else the first in the table that starts unasked and can open here, else
// none.
#pragma once

#include <span>
#include <string>

#include "platform/front_end_entry.h"

namespace dw {

struct FrontEndChoice {
  const FrontEndEntry* frontEnd = nullptr;  // nullptr: none could be chosen
  std::string problem;                      // why none could be chosen, one line
};

// flag is one of the table's flags or empty; variable is DEPTHWEAVE_FRONTEND, or nullptr when
// unset.
FrontEndChoice ChooseFrontEnd(const std::string& flag, const char* variable,
                              std::span<const FrontEndEntry> table);

}  // namespace dw
