// The small graphics library of the graphics screen: adapter detection, mode setting, a
// viewport with clipping, drawing colour, line and fill styles, rectangles, solid bars, lines
// and text in the 8 x 8 font. It draws into the framebuffer of VideoMemory.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/video/video_memory.h"

namespace dw {

inline constexpr int kDriverDetect = 0;
inline constexpr int kDriverEga = 3;
inline constexpr int kDriverVga = 9;
inline constexpr int kModeVgaHigh = 2;  // 640 x 480, 16 colours
inline constexpr int kNoAdapter = -2;   // detection result when no graphics adapter answers

enum class Adapter : uint8_t { None, Ega, Vga };

enum class HorizontalJustify : uint8_t { Left, Centre, Right };
enum class VerticalJustify : uint8_t { Bottom, Centre, Top };

struct Viewport {
  int left = 0, top = 0, right = kScreenWidth - 1, bottom = kScreenHeight - 1;
  bool clip = true;
};

struct GraphicsLibrary {
  Adapter adapter = Adapter::Vga;  // what the installed display is; set by the front end
  bool driverRegistered = false;
  bool initialised = false;
  int currentMode = 0;
  Viewport viewport;
  uint8_t colour = 15;
  uint8_t fillColour = 15;
  int textSize = 1;
  HorizontalJustify justifyX = HorizontalJustify::Left;
  VerticalJustify justifyY = VerticalJustify::Top;
};

// Registers the built-in display driver; a negative result means the library refused it.
int RegisterDriver(GraphicsLibrary& lib);
// Asks the adapter what it is: driver kDriverVga with kModeVgaHigh for a VGA, kDriverEga for an
// EGA, kNoAdapter when there is none.
void DetectGraphics(const GraphicsLibrary& lib, int& driver, int& mode);
// Enters graphics mode with the given driver and mode; the screen is cleared and every setting
// returns to its default.
void InitGraphics(GraphicsLibrary& lib, VideoMemory& video, int driver, int mode);
// Enters the given graphics mode again after a return to text mode (screen cleared, defaults).
void SetGraphicsMode(GraphicsLibrary& lib, VideoMemory& video, int mode);
// Leaves graphics for the text mode that was in use before.
void RestoreTextMode(GraphicsLibrary& lib, VideoMemory& video);
int CurrentGraphicsMode(const GraphicsLibrary& lib);
int MaxX(const GraphicsLibrary& lib);
int MaxY(const GraphicsLibrary& lib);

// Screen coordinates, inclusive. A viewport that is empty or reaches past the screen is refused
// and the current one stays.
void SetViewport(GraphicsLibrary& lib, int left, int top, int right, int bottom, bool clip);
void SetColour(GraphicsLibrary& lib, uint8_t colour);
void SetSolidFill(GraphicsLibrary& lib, uint8_t colour);
void SetTextJustify(GraphicsLibrary& lib, HorizontalJustify x, VerticalJustify y);
// Built-in 8 x 8 font, horizontal, at the given size (1 = 8 x 8 pixels a character, n = each
// font pixel drawn n x n); sizes are kept within 1..10.
void SetTextSize(GraphicsLibrary& lib, int size);

// Coordinates below are relative to the viewport; drawing outside it is clipped when clipping
// is on, and always clipped to the screen.
void Line(GraphicsLibrary& lib, VideoMemory& video, int x1, int y1, int x2, int y2);
void Rectangle(GraphicsLibrary& lib, VideoMemory& video, int left, int top, int right, int bottom);
// A filled bar in the fill colour, without outline.
void Bar(GraphicsLibrary& lib, VideoMemory& video, int left, int top, int right, int bottom);
// Writes text at (x, y) by the current justification, only its foreground pixels, in the
// drawing colour. Characters are code page 437 bytes.
void OutTextAt(GraphicsLibrary& lib, VideoMemory& video, int x, int y, std::string_view text);
int TextWidth(const GraphicsLibrary& lib, std::string_view text);
int TextHeight(const GraphicsLibrary& lib, std::string_view text);
// Clears the viewport to colour 0.
void ClearViewport(GraphicsLibrary& lib, VideoMemory& video);
// Clears the whole screen to colour 0 and resets the viewport to the whole screen.
void ClearScreen(GraphicsLibrary& lib, VideoMemory& video);

}  // namespace dw
