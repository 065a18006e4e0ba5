// The options that say how a 3D model is drawn, shared by the commands that take depth.
#pragma once

#include <set>
#include <string>

#include "cli/arguments.h"
#include "depth/model/model_view.h"

namespace dw {

extern const std::set<std::string> kModelValueOptions;
extern const char* const kModelOptionsHelp;

// Fills the view from the options; returns a problem, empty when all is well.
std::string ReadModelOptions(ParsedArguments& parsed, ModelView& view);

}  // namespace dw
