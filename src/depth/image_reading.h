// What the grey-image readers share: refusing a file with a message that names it, the size
// limits every image is held to, the grey a colour pixel counts as, and the readers of each
// format.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "depth/depth_map.h"

namespace dw {

[[noreturn]] void Refuse(const std::string& path, const std::string& problem);
// Refuses an image without pixels, or one beyond maxPixels or kMaxDepthMapSide.
void CheckSize(const std::string& path, uint64_t width, uint64_t height, uint64_t maxPixels);

// The grey of a colour pixel: its luminance, with the weights of sRGB's primaries. A pixel whose
// three samples are equal is that grey exactly, so that a grey image stored as colour (as WebP
// stores every image) gives the same numbers as one stored as grey.
inline double Luminance(double red, double green, double blue) {
  if (red == green && green == blue) return red;
  return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

// Each reads an image from file into the sink. The file is positioned just after the first bytes
// that name its format; for a JPEG, TIFF or WebP image at its start.
void ReadPng(const std::string& path, FILE* file, GreyImageSink& sink, uint64_t maxPixels);
// channels 3 reads a PPM (P3, P6): red, green and blue samples, each pixel's luminance for a
// sink that does not want colour.
void ReadPgm(const std::string& path, FILE* file, bool binary, GreyImageSink& sink,
             uint64_t maxPixels, int channels = 1);
void ReadJpeg(const std::string& path, FILE* file, GreyImageSink& sink, uint64_t maxPixels);
void ReadTiff(const std::string& path, FILE* file, GreyImageSink& sink, uint64_t maxPixels);
void ReadWebp(const std::string& path, FILE* file, GreyImageSink& sink, uint64_t maxPixels);

}  // namespace dw
