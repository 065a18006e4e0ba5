// The depth rows of a depth picture (".RLE") for commands that use the depth itself: checked
// as the program checks it, decoded and expanded by its factors as the program does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stereo/picture_types.h"

namespace dw {

// Whether the path names a depth picture: its name ends in ".rle" in any case.
bool IsDepthPictureName(const std::string& path);

// Every output row, 512 levels 0..63 (63 nearest). Throws DepthMapError naming the file when it
// fails validation, its data is damaged, it has no rows or more than maxRows.
std::vector<DepthRow> ReadDepthPictureRows(const std::string& path, uint64_t maxRows);

}  // namespace dw
