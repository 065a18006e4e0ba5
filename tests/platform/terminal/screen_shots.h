// The graphics screen as a real terminal shows it on a real X server: the screen the batch
// renderer draws for a view, and the dots of a window dump that differ from it.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "platform/video/screen_geometry.h"
#include "platform/video/video_memory.h"
#include "support/images.h"
#include "support/xwd_image.h"

namespace dw::test {

// The palette colour nearest to a pixel: a terminal may round the colours a little (a sixel
// terminal takes them as percentages).
inline int NearestColour(uint32_t rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int c = 0; c < 16; ++c) {
    long d = 0;
    for (int shift : {16, 8, 0}) {
      const long diff = static_cast<long>(rgb >> shift & 0xFF) - (kPaletteRgb[c] >> shift & 0xFF);
      d += diff * diff;
    }
    if (bestDistance < 0 || d < bestDistance) best = c, bestDistance = d;
  }
  return best;
}

// The colour indices of the screen `render` draws for a view of a picture; empty on failure.
inline std::vector<uint8_t> RenderedScreen(const std::string& picture, const std::string& png) {
  std::ostringstream out, err;
  if (RunCommandLine({"render", picture, "-o", png, "--view", "white-black"}, out, err) != 0) {
    return {};
  }
  const Image image = ReadImage(png, PNG_FORMAT_RGB);
  std::vector<uint8_t> expected(kScreenWidth * kScreenHeight);
  for (size_t i = 0; i < expected.size(); ++i) {
    expected[i] = static_cast<uint8_t>(NearestColour(
        image.pixels[3 * i] << 16 | image.pixels[3 * i + 1] << 8 | image.pixels[3 * i + 2]));
  }
  return expected;
}

// Dots of the window dump's picture that differ from the expected screen, each dot one pixel;
// -1 when no picture is found. The picture's corner is looked for by the frame's colours.
inline long DifferentDots(const XwdImage& shot, const std::vector<uint8_t>& expected) {
  if (shot.rgb.empty()) return -1;
  for (int y = 0; y + kScreenHeight <= shot.height; ++y) {
    for (int x = 0; x + kScreenWidth <= shot.width; ++x) {
      if (NearestColour(shot.rgb[y * shot.width + x]) != expected[0]) continue;
      if (NearestColour(shot.rgb[(y + 2) * shot.width + x + 2]) != expected[2 * 640 + 2]) {
        continue;
      }
      long different = 0;
      for (int py = 0; py < kScreenHeight; ++py) {
        for (int px = 0; px < kScreenWidth; ++px) {
          different += NearestColour(shot.rgb[(y + py) * shot.width + x + px]) !=
                       expected[py * kScreenWidth + px];
        }
      }
      if (different < 1000) return different;
    }
  }
  return -1;
}

}  // namespace dw::test
