// What ps and pdf share: FILE... [-o OUT] [--density N] [--invert], read and checked the same
// way, and one output written for each picture.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "cli/commands.h"
#include "cli/output_plan.h"
#include "cli/picture_options.h"

namespace dw {

// Writes one picture's output to target; 0 when written, 1 when not (the reason said).
using WriteOnePrint = std::function<int(const std::string& picture, const std::string& target,
                                        const PictureOptions& options, const OutputPlan& plan)>;

// Runs a print command: --help shows usage; a usage error exits 2; otherwise every picture is
// written through writeOne to its output (named with extension beside it or in -o DIR/), and
// the exit status is 1 when any failed.
int RunPrintCommand(const Arguments& args, const char* command, const char* usage,
                    const char* extension, std::ostream& out, std::ostream& err,
                    const WriteOnePrint& writeOne);

}  // namespace dw
