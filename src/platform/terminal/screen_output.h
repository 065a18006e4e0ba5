// The text screen as terminal output: only the cells that changed since the last frame, each
// reached with the cheapest cursor move and drawn with the fewest colour changes. Colours are
// the 16 PC colours as SGR 30-37/90-97 on 40-47/100-107; the Linux console, which has no bright
// backgrounds, gets bold for a bright foreground and the same hue without its intensity for a
// bright background. A terminal that takes 24-bit colours gets the PC's own colours, exactly,
// as SGR 38;2 and 48;2 (but the Linux console, which would show them as its own 16).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/video/screen_geometry.h"

namespace dw {

struct OutputStyle {
  bool utf8 = true;
  bool linuxConsole = false;
  bool trueColour = false;  // the palette's red, green and blue rather than named colours
};

// What the terminal shows, as far as the encoder knows. A fresh one (valid false) makes the
// next frame clear the terminal and draw every cell.
struct ShownScreen {
  std::array<uint16_t, kTextCellCount> cells{};  // attribute << 8 | character
  bool valid = false;
  int originCol = 0, originRow = 0;    // the terminal cell (0-based) of the screen's corner
  int cursorCol = -1, cursorRow = -1;  // the terminal's cursor, 0-based; -1 not known
  int fg = -1, bg = -1;                // the colours set last; -1 not known
  bool bold = false;
};

// Places the 80 x 25 screen in the middle of a terminal of cols x rows (at least that size);
// everything drawn afterwards is redrawn.
void PlaceScreen(ShownScreen& shown, int cols, int rows);

// Appends to out the bytes that make the terminal show cells (character, attribute, as in video
// memory) and notes what it then shows.
void EncodeScreen(ShownScreen& shown, const std::array<uint8_t, kTextCellCount * kCellBytes>& cells,
                  const OutputStyle& style, std::string& out);

// Appends a notice, centred in a terminal of cols x rows, that the terminal is too small for the
// screen; the next frame redraws everything.
void EncodeSizeNotice(ShownScreen& shown, int cols, int rows, std::string& out);
// The same for a notice of two lines of one's own.
void EncodeNotice(ShownScreen& shown, int cols, int rows, const std::string& first,
                  const std::string& second, std::string& out);

}  // namespace dw
