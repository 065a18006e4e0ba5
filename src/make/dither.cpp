// Floyd-Steinberg error diffusion in whole numbers: 7/16 ahead, 3/16, 5/16 and 1/16 below.
#include "make/dither.h"

#include <algorithm>
#include <cstring>

namespace dw {

void StartDitherer(Ditherer& d, uint32_t width) {
  d.width = width;
  d.reverse = false;
  d.here.assign(size_t{width} + 2, 0);
  d.below.assign(size_t{width} + 2, 0);
}

void DitherRow(Ditherer& d, const uint8_t* grey, uint8_t* bits) {
  const int32_t width = static_cast<int32_t>(d.width);
  std::memset(bits, 0, (size_t{d.width} + 7) / 8);
  std::fill(d.below.begin(), d.below.end(), 0);
  int32_t* here = d.here.data() + 1;
  int32_t* below = d.below.data() + 1;
  const int32_t step = d.reverse ? -1 : 1;
  int32_t x = d.reverse ? width - 1 : 0;
  for (int32_t i = 0; i < width; ++i, x += step) {
    const int32_t wanted = grey[x] * 16 + here[x];
    const bool white = wanted >= 128 * 16;
    if (white) bits[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    const int32_t error = (wanted - (white ? 255 * 16 : 0)) / 16;
    here[x + step] += error * 7;
    below[x - step] += error * 3;
    below[x] += error * 5;
    below[x + step] += error;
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
