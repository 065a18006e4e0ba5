// Row synthesis for the white/black, two-colour, shape and print views.
#include "stereo/row_builders.h"

#include <cstring>

namespace dw {
namespace {

bool InDrawingWindow(const StereoState& s) {
  return s.rows.RowsDone >= 28 && s.rows.ScreenRowY <= s.graphics.maxY - 14;
}

}  // namespace

void FillSeedStrip(StereoState& s, const AppSettings& settings, uint8_t lastKey, int16_t extra) {
  int last = s.rows.StereoPeriod + extra;
  if (last >= kDotRowSize) last = kDotRowSize - 1;
  DotRow& dots = s.rows.dots;
  if (lastKey == kKeyCapitalG) {
    for (int i = 0; i <= last; ++i) dots[i] = static_cast<uint8_t>(Random(s.rng, 2));
  } else {
    const uint32_t density = settings.DotDensity;
    for (int i = 0; i <= last; ++i) dots[i] = Random(s.rng, 256) < density ? 1 : 0;
  }
}

void DrawRandomDotRow(StereoState& s, const AppSettings& settings, uint8_t lastKey,
                      VideoMemory& video) {
  if (!InDrawingWindow(s)) return;
  FillSeedStrip(s, settings, lastKey, 0);
  DotRow& dots = s.rows.dots;
  const DepthRow& depth = s.rows.depth;
  const int16_t y = s.rows.ScreenRowY;
  const int width = s.graphics.maxX - 3;
  for (int j = 0; j <= width; ++j) {
    if (j < kRowSamples) dots[128 + j] = dots[j + depth[j] / 2];
    PlotPixel(video, static_cast<int16_t>(j + 1), y, static_cast<uint8_t>(15 * dots[j]));
  }
  ++s.rows.ScreenRowY;
}

void DrawTwoColourRow(StereoState& s, const AppSettings& settings, uint8_t lastKey,
                      VideoMemory& video) {
  if (!InDrawingWindow(s)) return;
  FillSeedStrip(s, settings, lastKey, s.graphics.maxX);
  // Colour of each dot value: none, plain pattern, displaced pattern, both.
  static constexpr uint8_t kRedGreen[4] = {0, 12, 10, 14};
  static constexpr uint8_t kRedBlue[4] = {0, 12, 9, 13};
  const uint8_t* colours = settings.RedGreenPair ? kRedGreen : kRedBlue;
  DotRow& dots = s.rows.dots;
  const DepthRow& depth = s.rows.depth;
  const int16_t y = s.rows.ScreenRowY;
  for (int j = 0; j <= 510; ++j) {
    if (dots[j + depth[j] / 2] == 1) dots[j] |= 2;
    PlotPixel(video, static_cast<int16_t>(64 + j), y, colours[dots[j] & 3]);
  }
  ++s.rows.ScreenRowY;
}

void DrawShapeRow(StereoState& s, VideoMemory& video) {
  if (!InDrawingWindow(s)) return;
  const int16_t y = s.rows.ScreenRowY;
  for (int j = 0; j < kRowSamples; ++j) {
    PlotPixel(video, static_cast<int16_t>(64 + j), y, s.rows.depth[j]);
  }
  ++s.rows.ScreenRowY;
}

void BuildPrintRow(StereoState& s, const AppSettings& settings, uint8_t lastKey) {
  FillSeedStrip(s, settings, lastKey, 0);
  DotRow& dots = s.rows.dots;
  const DepthRow& depth = s.rows.depth;
  // Both dots of a depth sample come from the same distance, and their source lies at least
  // 193 dots to the left, already final: copy them as one pair.
  for (int i = 0; i < kRowSamples; ++i) {
    std::memcpy(&dots[256 + 2 * i], &dots[2 * i + depth[i]], 2);
  }
}

}  // namespace dw
