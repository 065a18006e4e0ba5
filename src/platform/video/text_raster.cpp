// Drawing text cells with the 8 x 16 font.
#include "platform/video/text_raster.h"

#include <algorithm>

#include "platform/video/fonts.h"

namespace dw {

void RasteriseTextRow(const VideoMemory& video, int row, uint8_t* out) {
  for (int col = 1; col <= kTextColumns; ++col) {
    const size_t offset = CellOffset(col, row);
    const uint8_t character = video.cells[offset];
    const uint8_t attribute = video.cells[offset + 1];
    const uint8_t fg = attribute & 0x0F;
    const uint8_t bg = attribute >> 4;  // bit 7 gives the bright background colours
    // Each glyph takes 16 bytes, one per scan line, so character 65 begins at byte 1040 of the
    // font.
    const unsigned char* glyph = &kFont8x16[character * kGlyphHeight];
    // Cells sit side by side in the pixel row, so column 3 starts at x = 16.
    uint8_t* cell = out + (col - 1) * kGlyphWidth;
    for (int y = 0; y < kGlyphHeight; ++y) {
      // Pixel rows are kTextPixelWidth (640) apart, so scan line y of the cell lies y × 640 bytes
      // past its top-left pixel.
      uint8_t* pixel = cell + y * kTextPixelWidth;
      // Bit 7 of the glyph byte is the leftmost pixel of the eight.
      for (int x = 0; x < kGlyphWidth; ++x) pixel[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
    }
  }
}

void RasteriseText(const VideoMemory& video, uint8_t* out) {
  for (int row = 1; row <= kTextRows; ++row) {
    // Each text row covers 16 pixel rows, so row 2 starts 16 × 640 = 10240 indices into out.
    RasteriseTextRow(video, row, out + (row - 1) * kGlyphHeight * kTextPixelWidth);
  }
}

ScreenImage ScreenAsShown(const VideoMemory& video) {
  ScreenImage image;
  if (video.mode == VideoMode::Graphics) {
    image.width = kScreenWidth;
    image.height = kScreenHeight;
    image.indices.assign(video.pixels.begin(), video.pixels.end());
  } else {
    image.width = kTextPixelWidth;
    image.height = kTextPixelHeight;
    // Sized to 640 × 400 = 256000 indices first, because RasteriseText writes through a raw
    // pointer and relies on that room.
    image.indices.resize(static_cast<size_t>(kTextPixelWidth) * kTextPixelHeight);
    RasteriseText(video, image.indices.data());
  }
  return image;
}

}  // namespace dw
