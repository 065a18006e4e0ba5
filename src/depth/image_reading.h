// What the grey-image readers share: refusing a file with a message that names it, the size
// limits every image is held to, and the readers of each format.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "depth/depth_map.h"

namespace dw {

[[noreturn]] void Refuse(const std::string& path, const std::string& problem);
// Refuses an image without pixels, or one beyond maxPixels or kMaxDepthMapSide.
void CheckSize(const std::string& path, uint64_t width, uint64_t height, uint64_t maxPixels);

// Each reads an image from file, positioned just after the first bytes that name its format
// (for a PNG: at its start), into the sink.
void ReadPng(const std::string& path, FILE* file, GreyImageSink& sink, uint64_t maxPixels);
void ReadPgm(const std::string& path, FILE* file, bool binary, GreyImageSink& sink,
             uint64_t maxPixels);

}  // namespace dw
