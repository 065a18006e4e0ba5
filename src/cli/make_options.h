// The options of a stereogram's look that make and animate share: size, geometry, dots or a
// pattern, linking.
#pragma once

#include <string>

#include "cli/arguments.h"
#include "make/make_settings.h"

namespace dw {

// Fills the settings from the options; returns a problem, empty when all is well.
std::string ReadMakeSettings(ParsedArguments& parsed, MakeSettings& s);

}  // namespace dw
