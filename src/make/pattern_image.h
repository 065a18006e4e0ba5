// Reading the pattern image of `make --pattern`: a PNG (alpha blended onto white), JPEG, WebP,
// PPM or PGM image held as red, green and blue or as grey, whichever it is; a TIFF as grey.
#pragma once

#include <string>

#include "make/dot_fill.h"

namespace dw {

// Throws MakeError naming the file for an unreadable, malformed or oversized image.
PatternImage ReadPatternImage(const std::string& path);

}  // namespace dw
