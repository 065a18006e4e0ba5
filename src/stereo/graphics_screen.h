// The 640 x 480 graphics screen of the picture views: entering and re-entering graphics mode,
// the frame, title bar, status bar and viewing marks, and the direct pixel write of the rows.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace dw {

inline constexpr int16_t NoGraphics = 99;

struct GraphicsState {
  bool GraphicsPending = true;        // no successful entry into graphics yet
  int16_t GraphicsMode = NoGraphics;  // the mode recorded at the first successful entry
  bool GraphicsShown = false;         // the graphics screen is showing
  int16_t maxX = 639, maxY = 479;
};

// First entry: detects the adapter; only a VGA is taken. The title bar then shows
// " Depthweave StereoGram " followed by messageText.
void OpenGraphics(Machine& machine, GraphicsState& g, std::string_view messageText);
// Later entries, with the recorded mode; nothing when there is none.
void ReenterGraphics(Machine& machine, GraphicsState& g, std::string_view messageText);
// Back to the text mode in use before graphics.
void LeaveGraphics(Machine& machine, GraphicsState& g);

void DrawScreenFrame(Machine& machine, const GraphicsState& g);
void DrawTitleBar(Machine& machine, const GraphicsState& g, std::string_view text);
void DrawStatusBar(Machine& machine, const GraphicsState& g, std::string_view text);
void DrawViewingMarks(Machine& machine, const GraphicsState& g);

// Pixel (x, y) takes colour mod 16, straight into display memory: no viewport, no clipping
// by the library, no drawing colour.
inline void PlotPixel(VideoMemory& video, int16_t x, int16_t y, uint8_t colour) {
  SetPixel(video, x, y, colour);
}

}  // namespace dw
