// Reading the pattern image of `make --pattern`: any PNG, held as grey or as red, green and
// blue (whichever it is), alpha blended onto white.
#pragma once

#include <string>

#include "make/dot_fill.h"

namespace dw {

// Throws MakeError naming the file for an unreadable, malformed or oversized image.
PatternImage ReadPatternImage(const std::string& path);

}  // namespace dw
