// Types every part of a picture's journey shares: the settings, the view being made, the two
// row buffers, and the per-picture counters of the row builders.
#pragma once

#include <array>
#include <cstdint>

#include "rle/picture_rows.h"

namespace dw {

// The number of a main-menu item; while a picture action runs, the view being made.
using ViewMode = int16_t;
inline constexpr ViewMode kViewTwoColour = 1;
inline constexpr ViewMode kViewWhiteBlack = 2;
inline constexpr ViewMode kViewPostScript = 3;
inline constexpr ViewMode kViewChangeDrive = 4;
inline constexpr ViewMode kViewToggleInvert = 5;
inline constexpr ViewMode kViewToggleColours = 6;
inline constexpr ViewMode kViewDensity = 7;
inline constexpr ViewMode kViewShape = 8;
inline constexpr ViewMode kViewExit = 9;
// Not a menu item: decode only to count the rows (the info command).
inline constexpr ViewMode kViewCountRows = 0;

struct AppSettings {
  uint8_t DotDensity = 125;  // 5..255 in steps of 5
  bool InvertDepth = false;  // a level d is used as 63 - d
  bool RedGreenPair = true;  // false: red/blue
};

inline constexpr int kDotRowSize = 1281;
inline constexpr uint8_t kKeyCapitalG = 71;

using DotRow = std::array<uint8_t, kDotRowSize>;  // dots: 0/1 (1 = white), or 0..3 two-colour

// The row builders' state, program-wide and reused for every picture.
struct RowState {
  DepthRow depth{};
  DotRow dots{};
  int16_t StereoPeriod = 128;  // repeat distance: 128 on screen, 256 in print
  int16_t RowsDone = 0;        // output rows handed to a builder in this picture
  int16_t ScreenRowY = 14;     // y of the next drawn screen row
};

}  // namespace dw
