// The graphics library of the emulated VGA: mode setting, the viewport and its clipping, lines,
// rectangles, solid bars and text in the 8 x 8 font, all drawn pixel by pixel into VideoMemory.
#include "platform/video/graphics_library.h"

#include <algorithm>
#include <cstdlib>

#include "platform/video/fonts.h"

namespace dw {
namespace {

// One glyph is 8 x 8 dots, as kFont8x8 stores them.
constexpr int kGlyphSize = 8;
constexpr int kLargestTextSize = 10;

// What every entry into graphics mode starts from.
void ResetSettings(GraphicsLibrary& lib) {
  // Every mode entry, even SetGraphicsMode on the current mode, drops the viewport, colours, text
  // size and justification set before.
  lib.viewport = Viewport{};
  lib.colour = 15;
  lib.fillColour = 15;
  lib.textSize = 1;
  lib.justifyX = HorizontalJustify::Left;
  lib.justifyY = VerticalJustify::Top;
}

void EnterGraphics(GraphicsLibrary& lib, VideoMemory& video, int mode) {
  SetVideoMode(video, VideoMode::Graphics);
  lib.initialised = true;
  lib.currentMode = mode;
  ResetSettings(lib);
}

// The drawable area in screen coordinates: the viewport when clipping, else the whole screen.
struct ClipBox {
  int left, top, right, bottom;
};

ClipBox ClipOf(const GraphicsLibrary& lib) {
  // Even without clipping, PutPixel still offsets by the viewport's corner; only the screen edge
  // limits the drawing.
  if (!lib.viewport.clip) return {0, 0, kScreenWidth - 1, kScreenHeight - 1};
  return {lib.viewport.left, lib.viewport.top, lib.viewport.right, lib.viewport.bottom};
}

// Sets a pixel given in viewport coordinates, if the clip box holds it.
void PutPixel(const GraphicsLibrary& lib, const ClipBox& clip, VideoMemory& video, long long x,
              long long y, uint8_t colour) {
  // The offset and test are done in 64 bits, so the int cast runs only on values already inside
  // the clip box.
  x += lib.viewport.left;
  y += lib.viewport.top;
  if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
  SetPixel(video, static_cast<int>(x), static_cast<int>(y), colour);
}

// Fills a rectangle given in screen coordinates, cut to the clip box.
void FillScreenRect(const ClipBox& clip, VideoMemory& video, long long left, long long top,
                    long long right, long long bottom, uint8_t colour) {
  // A rectangle wholly outside the box ends with x0 > x1 or y0 > y1, and the loops then draw
  // nothing.
  const int x0 = static_cast<int>(std::max<long long>(left, clip.left));
  const int x1 = static_cast<int>(std::min<long long>(right, clip.right));
  const int y0 = static_cast<int>(std::max<long long>(top, clip.top));
  const int y1 = static_cast<int>(std::min<long long>(bottom, clip.bottom));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) SetPixel(video, x, y, colour);
  }
}

}  // namespace

int RegisterDriver(GraphicsLibrary& lib) {
  // Registration always succeeds and returns 0.
  lib.driverRegistered = true;
  return 0;
}

void DetectGraphics(const GraphicsLibrary& lib, int& driver, int& mode) {
  switch (lib.adapter) {
    case Adapter::Vga:
      driver = kDriverVga;
      mode = kModeVgaHigh;
      return;
    case Adapter::Ega:
      driver = kDriverEga;
      mode = 1;
      return;
    case Adapter::None:
      break;
  }
  driver = kNoAdapter;
  mode = 0;
}

void InitGraphics(GraphicsLibrary& lib, VideoMemory& video, int driver, int mode) {
  // Detection replaces both values. With no adapter it gives kNoAdapter and mode 0.
  if (driver == kDriverDetect) DetectGraphics(lib, driver, mode);
  // Without an adapter there is nothing to switch; the screen stays as it was.
  if (driver < 0) return;
  EnterGraphics(lib, video, mode);
}

void SetGraphicsMode(GraphicsLibrary& lib, VideoMemory& video, int mode) {
  EnterGraphics(lib, video, mode);
}

void RestoreTextMode(GraphicsLibrary&, VideoMemory& video) {
  // The library's settings and currentMode are kept for the next entry into graphics.
  SetVideoMode(video, VideoMode::Text);
}

int CurrentGraphicsMode(const GraphicsLibrary& lib) {
  return lib.currentMode;
}

int MaxX(const GraphicsLibrary&) {
  return kScreenWidth - 1;
}

int MaxY(const GraphicsLibrary&) {
  return kScreenHeight - 1;
}

void SetViewport(GraphicsLibrary& lib, int left, int top, int right, int bottom, bool clip) {
  // A viewport that is empty or reaches past the screen is refused; the old one stays.
  if (left < 0 || top < 0 || right >= kScreenWidth || bottom >= kScreenHeight || left > right ||
      top > bottom) {
    return;
  }
  lib.viewport = Viewport{left, top, right, bottom, clip};
}

void SetColour(GraphicsLibrary& lib, uint8_t colour) {
  // Only the low four bits count, so 0x1F gives colour 15.
  lib.colour = colour & 0x0F;
}

void SetSolidFill(GraphicsLibrary& lib, uint8_t colour) {
  lib.fillColour = colour & 0x0F;
}

void SetTextJustify(GraphicsLibrary& lib, HorizontalJustify x, VerticalJustify y) {
  lib.justifyX = x;
  lib.justifyY = y;
}

void SetTextSize(GraphicsLibrary& lib, int size) {
  // For example, 0 becomes 1 and 12 becomes 10.
  lib.textSize = std::clamp(size, 1, kLargestTextSize);
}

void Line(GraphicsLibrary& lib, VideoMemory& video, int x1, int y1, int x2, int y2) {
  const ClipBox clip = ClipOf(lib);
  // 64-bit arithmetic: the differences of far-off end points must not overflow.
  long long x = x1, y = y1;
  // This is Bresenham's error-term walk with dy negative. For (0,0) to (2,1): dx 2, dy -1, error
  // 1. It plots (0,0), then (1,1) as both tests pass, then (2,1).
  const long long dx = std::llabs(static_cast<long long>(x2) - x1);
  const long long dy = -std::llabs(static_cast<long long>(y2) - y1);
  const int stepX = x1 < x2 ? 1 : -1;
  const int stepY = y1 < y2 ? 1 : -1;
  long long error = dx + dy;
  for (;;) {
    PutPixel(lib, clip, video, x, y, lib.colour);
    // Both end points are drawn, so a line of one point sets one pixel.
    if (x == x2 && y == y2) break;
    const long long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

void Rectangle(GraphicsLibrary& lib, VideoMemory& video, int left, int top, int right, int bottom) {
  // Line handles any direction, so the corners need no ordering. Each corner is drawn by two
  // sides.
  Line(lib, video, left, top, right, top);
  Line(lib, video, right, top, right, bottom);
  Line(lib, video, right, bottom, left, bottom);
  Line(lib, video, left, bottom, left, top);
}

void Bar(GraphicsLibrary& lib, VideoMemory& video, int left, int top, int right, int bottom) {
  // After the swap, corners given in either order fill the same box.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // The viewport offset is added in 64 bits so that int corners near the limits cannot overflow.
  const long long dx = lib.viewport.left, dy = lib.viewport.top;
  FillScreenRect(ClipOf(lib), video, left + dx, top + dy, right + dx, bottom + dy, lib.fillColour);
}

void OutTextAt(GraphicsLibrary& lib, VideoMemory& video, int x, int y, std::string_view text) {
  const ClipBox clip = ClipOf(lib);
  const int size = lib.textSize;
  // Justification works on the whole string's box. With size 2, "AB" is 32 x 16, so centred at x
  // 100 it starts at 84. Bottom moves up by 15, putting the last dot row on y.
  const long long width = static_cast<long long>(kGlyphSize) * size * text.size();
  const long long height = static_cast<long long>(kGlyphSize) * size;
  long long left = x, top = y;
  switch (lib.justifyX) {
    case HorizontalJustify::Left:
      break;
    case HorizontalJustify::Centre:
      left -= width / 2;
      break;
    case HorizontalJustify::Right:
      left -= width;
      break;
  }
  switch (lib.justifyY) {
    case VerticalJustify::Top:
      break;
    case VerticalJustify::Centre:
      top -= height / 2;
      break;
    case VerticalJustify::Bottom:
      top -= height - 1;
      break;
  }
  for (unsigned char c : text) {
    // The unsigned char lets codes above 127 reach the upper half of code page 437.
    const unsigned char* glyph = &kFont8x8[c * kGlyphSize];
    for (int row = 0; row < kGlyphSize; ++row) {
      for (int column = 0; column < kGlyphSize; ++column) {
        // Bit 7 is the leftmost dot. Each set dot becomes a size x size block.
        if (!(glyph[row] & (0x80 >> column))) continue;
        for (int sy = 0; sy < size; ++sy) {
          for (int sx = 0; sx < size; ++sx) {
            PutPixel(lib, clip, video, left + column * size + sx, top + row * size + sy,
                     lib.colour);
          }
        }
      }
    }
    // Every glyph advances by the same width, which TextWidth repeats.
    left += kGlyphSize * size;
  }
}

int TextWidth(const GraphicsLibrary& lib, std::string_view text) {
  return kGlyphSize * lib.textSize * static_cast<int>(text.size());
}

int TextHeight(const GraphicsLibrary& lib, std::string_view) {
  return kGlyphSize * lib.textSize;
}

void ClearViewport(GraphicsLibrary& lib, VideoMemory& video) {
  const Viewport& v = lib.viewport;
  const ClipBox whole{0, 0, kScreenWidth - 1, kScreenHeight - 1};
  // The viewport is cleared to colour 0 whatever its clip flag, bounded only by the screen, and it
  // stays set.
  FillScreenRect(whole, video, v.left, v.top, v.right, v.bottom, 0);
}

void ClearScreen(GraphicsLibrary& lib, VideoMemory& video) {
  // The buffer is filled directly, not through SetPixel, and generation is raised here. The
  // viewport is reset but the colours are kept.
  video.pixels.fill(0);
  ++video.generation;
  lib.viewport = Viewport{};
}

}  // namespace dw
