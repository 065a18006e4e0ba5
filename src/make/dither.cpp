// Floyd-Steinberg error diffusion in whole numbers: 7/16 ahead, 3/16, 5/16 and 1/16 below.
#include "make/dither.h"

#include <cstddef>

namespace dw {

void StartDitherer(Ditherer& d, uint32_t width) {
  d.width = width;
  d.reverse = false;
  d.here.assign(size_t{width} + 2, 0);
  d.below.assign(size_t{width} + 2, 0);
}

namespace {

// Error diffusion along one row (Step 1: left to right, -1: right to left). The error carried
// ahead and the sums still open for the row below stay in registers, so that each pixel reads
// and writes memory once; bits are gathered a byte at a time.
template <int Step>
struct Diffusion {
  const uint8_t* grey;
  const int32_t* here;
  int32_t* below;
  int32_t ahead = 0;   // 7/16 of the last error, for the next pixel
  int32_t behind = 0;  // what the row below has so far one pixel back, still open
  int32_t under = 0;   // and under the last pixel

  // Whether pixel x is white.
  uint32_t Pixel(int32_t x) {
    const int32_t wanted = grey[x] * 16 + here[x] + ahead;
    const bool white = wanted >= 128 * 16;
    const int32_t error = (wanted - (white ? 255 * 16 : 0)) / 16;
    ahead = error * 7;
    below[x - Step] = behind + error * 3;
    behind = under + error * 5;
    under = error;
    return white ? 1u : 0u;
  }
  void Close(int32_t next) {
    below[next - Step] = behind;
    below[next] = under;
  }
};

void DiffuseLeftToRight(const uint8_t* grey, int32_t width, const int32_t* here, int32_t* below,
                        uint8_t* bits) {
  Diffusion<1> d{grey, here, below};
  const int32_t whole = width / 8;
  for (int32_t b = 0; b < whole; ++b) {
    uint32_t byte = 0;
    for (int32_t x = b * 8; x < b * 8 + 8; ++x) byte = byte << 1 | d.Pixel(x);
    bits[b] = static_cast<uint8_t>(byte);
  }
  if (whole * 8 < width) {
    uint32_t byte = 0;
    for (int32_t x = whole * 8; x < width; ++x) byte = byte << 1 | d.Pixel(x);
    bits[whole] = static_cast<uint8_t>(byte << (8 - (width - whole * 8)));
  }
  d.Close(width);
}

void DiffuseRightToLeft(const uint8_t* grey, int32_t width, const int32_t* here, int32_t* below,
                        uint8_t* bits) {
  Diffusion<-1> d{grey, here, below};
  const int32_t whole = width / 8;
  if (whole * 8 < width) {
    uint32_t byte = 0;
    for (int32_t x = width - 1; x >= whole * 8; --x) byte |= d.Pixel(x) << (7 - (x & 7));
    bits[whole] = static_cast<uint8_t>(byte);
  }
  for (int32_t b = whole - 1; b >= 0; --b) {
    // The first pixel met is the byte's last bit: each one shifts the earlier ones down.
    uint32_t byte = 0;
    for (int32_t x = b * 8 + 7; x >= b * 8; --x) byte = byte >> 1 | d.Pixel(x) << 7;
    bits[b] = static_cast<uint8_t>(byte);
  }
  d.Close(-1);
}

}  // namespace

void DitherRow(Ditherer& d, const uint8_t* grey, uint8_t* bits) {
  const int32_t width = static_cast<int32_t>(d.width);
  int32_t* here = d.here.data() + 1;
  int32_t* below = d.below.data() + 1;
  if (d.reverse) {
    DiffuseRightToLeft(grey, width, here, below, bits);
  } else {
    DiffuseLeftToRight(grey, width, here, below, bits);
  }
  d.here.swap(d.below);
  d.reverse = !d.reverse;
}

void ThresholdRow(const uint8_t* grey, uint32_t width, uint8_t* bits) {
  // Byte i is made from grey[8i..8i+7] only after they are read, so bits may be grey itself.
  const uint32_t whole = width / 8;
  for (uint32_t i = 0; i < whole; ++i) {
    const uint8_t* g = grey + size_t{i} * 8;
    bits[i] = static_cast<uint8_t>((g[0] & 0x80) | (g[1] & 0x80) >> 1 | (g[2] & 0x80) >> 2 |
                                   (g[3] & 0x80) >> 3 | (g[4] & 0x80) >> 4 | (g[5] & 0x80) >> 5 |
                                   (g[6] & 0x80) >> 6 | (g[7] & 0x80) >> 7);
  }
  for (uint32_t i = whole; i < (width + 7) / 8; ++i) {
    uint8_t byte = 0;
    for (uint32_t j = 0; j < 8; ++j) {
      const uint32_t x = i * 8 + j;
      byte = static_cast<uint8_t>(byte << 1 | (x < width && grey[x] >= 128 ? 1 : 0));
    }
    bits[i] = byte;
  }
}

}  // namespace dw
