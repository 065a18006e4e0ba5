// One front end as the launcher sees it: how it is asked for (a flag, a DEPTHWEAVE_FRONTEND
// value), whether this build has it, when it can open here and how it opens. Each front end's
// folder gives its own in front_end_row.h, listed in src/platform/front_ends.txt.
#pragma once

#include <memory>
#include <string>

#include "platform/front_end.h"

namespace dw {

using OpenFrontEndFunction = std::unique_ptr<FrontEnd> (*)(std::string& problem);

struct FrontEndEntry {
  const char* name = "";       // DEPTHWEAVE_FRONTEND's value for it
  const char* flag = nullptr;  // its command-line flag; nullptr when only the variable asks
  const char* flagHelp = "";   // what the flag does, in --help
  bool built = false;
  const char* notBuilt = "";  // why a build without it cannot start it
  // Whether it can open here; nullptr when nothing needs asking.
  bool (*canOpenHere)() = nullptr;
  const char* cannotOpen = "";  // what is missing when canOpenHere says no
  // Asked for, it is refused where canOpenHere says no; otherwise it tries, and its opening
  // says what failed.
  bool askedNeedsCanOpen = false;
  // Where it starts when nothing is asked for, for --help; empty when it never does.
  const char* startsUnasked = "";
  // nullptr with the reason in problem when it cannot open.
  OpenFrontEndFunction open = nullptr;
};

}  // namespace dw
