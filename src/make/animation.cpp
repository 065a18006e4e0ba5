// Frames read, made and written one after another: the first frame's depth map fixes the size,
// every later one must match it.
#include "make/animation.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "depth/depth_map.h"
#include "make/make_error.h"

namespace dw {
namespace {

// "frame 3 (walk3.png)", or "frame 3" for a frame that has no file of its own.
std::string FrameName(uint32_t index, const std::string& source) {
  // Frames are counted from 1, so index 0 is "frame 1".
  const std::string name = "frame " + std::to_string(index + 1);
  return source.empty() ? name : name + " (" + source + ")";
}

// One frame's depth, resampled down the map into the maker's rows.
struct FrameDepth : GreyImageSink {
  FrameMaker& maker;
  const AnimationJob& job;
  std::string name;
  DepthResampler resampler;
  std::vector<float> row;
  uint32_t rows = 0;
  float white = 1;

  FrameDepth(FrameMaker& m, const AnimationJob& j, std::string frameName)
      : maker(m), job(j), name(std::move(frameName)) {}

  void Begin(uint32_t width, uint32_t height, double mapWhite) override {
    // mapWidth is 0 until StartFrames runs, so the first frame's Begin sizes the maker from its
    // own depth and later frames only have their size compared.
    if (maker.mapWidth == 0) {
      maker.note = job.note;
      StartFrames(maker, job.settings, job.freshDots, Threads(), width, height);
    } else if (width != maker.mapWidth || height != maker.mapHeight) {
      throw MakeError(name + ": the depth is " + std::to_string(width) + " x " +
                      std::to_string(height) + ", the first frame's " +
                      std::to_string(maker.mapWidth) + " x " + std::to_string(maker.mapHeight));
    }
    // Kept for MakeFrame, which converts the depth against this frame's own white.
    white = static_cast<float>(mapWhite);
    StartDepthResampler(resampler, width, height, maker.height);
    row.resize(width);
  }
  void Row(const double* grey) override {
    for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<float>(grey[x]);
    AddDepthRow(resampler, row.data());
    // The resampler may hold input rows back or hand out several at once; rows counts those given
    // to the maker and is checked against maker.height once the frame is read.
    while (const float* out = TakeDepthRow(resampler)) {
      PutMapRow(maker, rows++, out);
    }
  }
  int Threads() const {
    if (job.threads > 0) return job.threads;
    // hardware_concurrency may report 0; the clamp turns that into 1 and caps the count at 2.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
  }
};

}  // namespace

void MakeAnimation(const AnimationJob& job, FrameWriter& writer) {
  // A nonzero frame count makes a turntable: every frame reads sources[0] and only the yaw
  // changes.
  const bool turntable = job.frames > 0;
  const uint32_t count = turntable ? job.frames : static_cast<uint32_t>(job.sources.size());
  if (count == 0) throw MakeError("no frames to make");
  FrameMaker maker;
  DepthRequest limits = job.source;
  limits.maxRows = kMaxOutputSide;
  const bool paper = job.settings.fitWidth != 0;
  limits.width = paper ? job.settings.fitWidth : job.settings.width;
  limits.height = paper ? job.settings.fitHeight : job.settings.height;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string& path = turntable ? job.sources.at(0) : job.sources[i];
    // With turn 360 and 24 frames, frame i is turned 15 * i degrees past the source's yaw, so the
    // last frame stops 15 degrees short of a full turn and the loop joins up.
    if (turntable) limits.view.yaw = job.source.view.yaw + job.turn * i / count;
    FrameDepth depth(maker, job, FrameName(i, path));
    try {
      ReadDepthSource(path, depth, limits);
    } catch (const DepthMapError& e) {
      // Rethrown with the frame's number so the message says which frame failed.
      throw DepthMapError("frame " + std::to_string(i + 1) + ": " + e.what());
    }
    // Rows this frame did not give would still hold the previous frame's depth.
    if (depth.rows != maker.height) throw MakeError(depth.name + ": the depth ended early");
    MakeFrame(maker, depth.white);
    // The writer begins only after the first frame is made, because the frame's size and channels
    // are known only then.
    if (i == 0) {
      AnimationFormat format;
      format.width = maker.frame.width;
      format.height = maker.frame.height;
      format.channels = maker.frame.channels;
      format.oneBit = maker.frame.oneBit;
      format.frames = count;
      format.fps = job.fps;
      format.dpi = job.settings.dpi;
      writer.Begin(format);
    }
    writer.Add(maker.frame);
    if (job.progress) job.progress(i + 1, count);
  }
  writer.Finish();
}

}  // namespace dw
