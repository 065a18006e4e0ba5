// The four row builders: one decoded depth row in, one row of the chosen view out. The random
// dot views start each row with a seed strip and copy every later dot from one (depth-shortened)
// repeat distance to its left; the two-colour view overlays a pattern with its displaced copy.
#pragma once

#include <cstdint>

#include "platform/video/video_memory.h"
#include "stereo/graphics_screen.h"
#include "stereo/picture_types.h"
#include "stereo/random.h"

namespace dw {

// Everything the builders keep between rows and pictures.
struct StereoState {
  RowState rows;
  RandomGenerator rng;
  GraphicsState graphics;
};

// Fills dots[0 .. StereoPeriod + extra] with fresh random dots: even odds when lastKey is a
// capital G, otherwise white with odds DotDensity / 256.
void FillSeedStrip(StereoState& s, const AppSettings& settings, uint8_t lastKey, int16_t extra);

// Screen builders: draw one row at ScreenRowY and move it down, or, outside the drawing window
// (the first 28 rows, or below y 465), do nothing at all.
void DrawRandomDotRow(StereoState& s, const AppSettings& settings, uint8_t lastKey,
                      VideoMemory& video);
void DrawTwoColourRow(StereoState& s, const AppSettings& settings, uint8_t lastKey,
                      VideoMemory& video);
void DrawShapeRow(StereoState& s, VideoMemory& video);

// The 1280-dot print row of the current depth row into dots[0..1279]; StereoPeriod is 256.
void BuildPrintRow(StereoState& s, const AppSettings& settings, uint8_t lastKey);

}  // namespace dw
