// Sixel encoding of the graphics screen. A band is six pixel rows of the scaled image; a sixel
// character carries one column of a band for one colour (bit i set: row i of the band takes the
// colour). Colours drawn later in a band paint over earlier ones, so the band's commonest colour
// goes first as one run across the whole width and only the other colours' dots follow.
#include "platform/terminal/sixel_image.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/video/video_memory.h"

namespace dw {
namespace {

constexpr int kBandRows = 6;
constexpr int kColours = 16;

void AppendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

// One colour channel of 0..255 as the percentage a colour register takes, rounded.
int Percent(uint32_t channel) {
  return static_cast<int>((channel * 100 + 127) / 255);
}

void AppendColourRegisters(std::string& out) {
  for (int c = 0; c < kColours; ++c) {
    const uint32_t rgb = kPaletteRgb[c];
    out += '#';
    AppendNumber(out, c);
    out += ";2;";
    AppendNumber(out, Percent(rgb >> 16 & 0xFF));
    out += ';';
    AppendNumber(out, Percent(rgb >> 8 & 0xFF));
    out += ';';
    AppendNumber(out, Percent(rgb & 0xFF));
  }
}

// count copies of a sixel character: "!N" and the character when that is shorter.
void AppendRun(std::string& out, char sixel, int count) {
  if (count > 3) {
    out += '!';
    AppendNumber(out, count);
    out += sixel;
  } else {
    out.append(static_cast<size_t>(count), sixel);
  }
}

// The sixel characters of one colour across a band, trailing empty columns left out.
void AppendColourRow(std::string& out, const std::vector<uint8_t>& bits) {
  size_t end = bits.size();
  while (end > 0 && bits[end - 1] == 0) --end;
  size_t x = 0;
  while (x < end) {
    size_t run = x + 1;
    while (run < end && bits[run] == bits[x]) ++run;
    AppendRun(out, static_cast<char>('?' + bits[x]), static_cast<int>(run - x));
    x = run;
  }
}

}  // namespace

std::string EncodeSixelImage(const uint8_t* pixels, int width, int height, int scale, int firstRow,
                             int rowCount) {
  if (scale < 1) scale = 1;
  if (firstRow < 0) firstRow = 0;
  if (rowCount > height * scale - firstRow) rowCount = height * scale - firstRow;
  if (rowCount < 0) rowCount = 0;
  const int outWidth = width * scale;
  const int outHeight = rowCount;
  std::string out;
  out.reserve(static_cast<size_t>(outWidth) * (outHeight / kBandRows + 1) * 2);
  // P2 = 1: pixels no colour covers keep what the terminal shows; every pixel is covered anyway.
  out += "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, outWidth);
  out += ';';
  AppendNumber(out, outHeight);
  AppendColourRegisters(out);

  std::array<std::vector<uint8_t>, kColours> bits;
  for (auto& b : bits) b.assign(static_cast<size_t>(outWidth), 0);
  for (int bandTop = 0; bandTop < outHeight; bandTop += kBandRows) {
    const int bandRows = std::min(kBandRows, outHeight - bandTop);
    std::array<int, kColours> used{};
    for (auto& b : bits) std::fill(b.begin(), b.end(), 0);
    for (int r = 0; r < bandRows; ++r) {
      const uint8_t* row = pixels + static_cast<size_t>((firstRow + bandTop + r) / scale) * width;
      const uint8_t bit = static_cast<uint8_t>(1u << r);
      for (int x = 0; x < width; ++x) {
        const uint8_t colour = row[x] & 0x0F;
        used[colour] += scale;
        uint8_t* target = bits[colour].data() + static_cast<size_t>(x) * scale;
        for (int s = 0; s < scale; ++s) target[s] |= bit;
      }
    }
    int fill = 0;
    for (int c = 1; c < kColours; ++c) {
      if (used[c] > used[fill]) fill = c;
    }
    out += '#';
    AppendNumber(out, fill);
    AppendRun(out, static_cast<char>('?' + (1 << bandRows) - 1), outWidth);
    for (int c = 0; c < kColours; ++c) {
      if (c == fill || used[c] == 0) continue;
      out += "$#";
      AppendNumber(out, c);
      AppendColourRow(out, bits[c]);
    }
    if (bandTop + kBandRows < outHeight) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace dw
