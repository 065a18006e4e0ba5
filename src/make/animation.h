// Making an animated stereogram: each source (a depth map, a depth picture, a model, words) is
// read, made into a frame and handed to the writer before the next is read, so that memory
// does not grow with the number of frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "depth/depth_source.h"
#include "make/animation_frames.h"
#include "make/make_settings.h"

namespace dw {

// What every frame writer is told before the first frame.
struct AnimationFormat {
  uint32_t width = 0, height = 0;
  int channels = 1;
  bool oneBit = false;
  uint32_t frames = 0;  // frames that will come
  uint32_t fps = 24;
  double dpi = 100;
};

// An animation file, or a folder of frames. A writer that is destroyed before Finish leaves
// nothing behind: any earlier file of the output's name stays as it was.
struct FrameWriter {
  virtual ~FrameWriter() = default;
  virtual void Begin(const AnimationFormat& format) = 0;
  virtual void Add(const AnimationFrame& frame) = 0;
  virtual void Finish() = 0;
};

struct AnimationJob {
  std::vector<std::string> sources;  // one frame each, in order
  MakeSettings settings;
  DepthRequest source;
  // A turntable: with one model, `frames` frames, each turned turn / frames degrees further
  // about the vertical axis than the one before.
  double turn = 0;
  uint32_t frames = 0;
  uint32_t fps = 24;
  bool freshDots = false;
  int threads = 0;  // 0: as many as the machine has, up to 2
  // Told the frames written so far and the frames of the whole animation.
  std::function<void(uint64_t done, uint64_t total)> progress;
  // Told, in a line, what was done to an input on the way (a pattern scaled to fit).
  std::function<void(const std::string& line)> note;
};

inline constexpr uint32_t kMaxFrames = 100000;
inline constexpr uint32_t kMaxFps = 100;

// Throws DepthMapError or MakeError naming the frame for bad input, and what the writer throws;
// nothing is left behind then.
void MakeAnimation(const AnimationJob& job, FrameWriter& writer);

}  // namespace dw
