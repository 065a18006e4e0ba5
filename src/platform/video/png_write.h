// PNG images of the screen: the graphics screen as a 16-colour palette image, and the
// print dots as a one-bit image. Each file appears complete or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/video_memory.h"

namespace dw {

// The 640 x 480 graphics framebuffer as a 4-bit palette PNG with the 16 standard colours.
// Throws RuntimeError naming the path when the file cannot be written.
void WriteScreenPng(const std::string& path, const VideoMemory& video);
// The screen as shown in its current mode (graphics 640 x 480, or the text screen drawn into
// 640 x 400), as the same kind of PNG.
void WriteShownScreenPng(const std::string& path, const VideoMemory& video);
// width x height colour indices 0..15 (width even) as the same kind of PNG.
void WriteIndexedPng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& indices);

// width x height dots, row by row, 1 white and 0 black, as a 1-bit greyscale PNG.
// Throws std::invalid_argument when the dots do not match the size, RuntimeError naming the
// path when the file cannot be written.
void WriteBitmapPng(const std::string& path, int width, int height,
                    const std::vector<uint8_t>& dots);

}  // namespace dw
