// The front ends this program knows, in one table made from src/platform/front_ends.txt: the
// interactive program's flags, DEPTHWEAVE_FRONTEND's values and the lines of --help about them
// all come from it.
#pragma once

#include <span>
#include <string>

#include "platform/front_end_entry.h"

namespace dw {

// In the order they are tried when none is asked for.
std::span<const FrontEndEntry> FrontEnds();

// Whether arg is a front end's flag, which starts the interactive program.
bool IsFrontEndFlag(const std::string& arg);

// The start of --help: the synopsis and how the interactive program starts.
std::string FrontEndHelp();

}  // namespace dw
