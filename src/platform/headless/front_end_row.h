// The headless front end in the launcher's table: DEPTHWEAVE_FRONTEND=headless only says how it
// runs, since it takes its input from a key script given to the replay command.
#pragma once

#include "platform/front_end_entry.h"

namespace dw {

inline std::unique_ptr<FrontEnd> ExplainHeadlessFrontEnd(std::string& problem) {
  problem = "the headless front end runs key scripts: depthweave replay SCRIPT --snapshots DIR";
  return nullptr;
}

inline constexpr FrontEndEntry kHeadlessFrontEnd = {
    .name = "headless",
    .built = true,
    .open = ExplainHeadlessFrontEnd,
};

}  // namespace dw
