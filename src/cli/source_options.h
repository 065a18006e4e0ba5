// The options that say how a drawn depth source looks, shared by the commands that take depth:
// a 3D model's view, and words raised over the source or drawn alone.
#pragma once

#include <set>
#include <string>

#include "cli/arguments.h"
#include "depth/depth_source.h"

namespace dw {

extern const std::set<std::string> kSourceValueOptions;
extern const char* const kSourceOptionsHelp;

// Fills the request's view and text from the options; returns a problem, empty when all is
// well.
std::string ReadSourceOptions(ParsedArguments& parsed, DepthRequest& request);

}  // namespace dw
