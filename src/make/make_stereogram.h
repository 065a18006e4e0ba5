// Making a stereogram from a depth map or a depth picture: the depth is streamed in and
// resampled onto rows `oversample` times wider than the output, each row is linked, coloured
// and averaged, and the rows go out to the file in bands, so that memory does not grow with
// the picture's height.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "depth/depth_source.h"
#include "make/image_output.h"
#include "make/make_settings.h"

namespace dw {

struct MakeJob {
  std::string depthPath;
  std::string outputPath;
  ImageFileKind kind = ImageFileKind::Png;
  MakeSettings settings;
  DepthRequest source;  // how a model or words given as depth are drawn
  int threads = 0;      // 0: as many as the machine has, up to 2
  // Told the rows written so far and the rows of the whole file, from the writing thread.
  std::function<void(uint64_t done, uint64_t total)> progress;
  // Told, in a line, what was done to an input on the way (a pattern scaled to fit).
  std::function<void(const std::string& line)> note;
};

// The output size for a depth map of the given size: both given, one given (the other keeps
// the map's aspect ratio), or the map's own. Throws MakeError beyond the limits.
void ChooseOutputSize(const MakeSettings& settings, uint32_t mapWidth, uint32_t mapHeight,
                      uint32_t& width, uint32_t& height);

// Throws MakeError or DepthMapError for bad input (nothing is written), HostOutputError when
// the output cannot be written (no file is left behind), ImageMemoryError when libpng finds no
// memory.
void MakeStereogram(const MakeJob& job);

}  // namespace dw
