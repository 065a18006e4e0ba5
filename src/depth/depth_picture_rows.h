// The depth rows of a depth picture (".RLE") for commands that use the depth itself: checked
// as the program checks it, decoded and expanded by its factors as the program does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "depth/depth_map.h"
#include "rle/picture_rows.h"

namespace dw {

// Whether the path names a depth picture: its name ends in ".rle" in any case.
bool IsDepthPictureName(const std::string& path);

// Every output row, 512 levels 0..63 (63 nearest). Throws DepthMapError naming the file when it
// fails the check, its data is damaged, it has no rows or more than maxRows; input/output
// errors throw RuntimeError.
std::vector<DepthRow> ReadDepthPictureRows(const std::string& path, uint64_t maxRows);

// The picture's rows into the sink: 512 samples a row, white being level 63.
void ReadDepthPicture(const std::string& path, GreyImageSink& sink, uint64_t maxRows);

}  // namespace dw
