// Turning averaged grey rows back into black and white by error diffusion (Floyd-Steinberg,
// rows taken alternately left to right and right to left), so that depth made smooth by
// oversampling stays smooth in a one-bit picture.
#pragma once

#include <cstdint>
#include <vector>

namespace dw {

struct Ditherer {
  uint32_t width = 0;
  bool reverse = false;  // the direction of the next row
  std::vector<int32_t> here,
      below;  // errors (grey x 16) for this row and the next, 1 pad each side
};

void StartDitherer(Ditherer& d, uint32_t width);
// grey: width values 0..255; bits: (width + 7) / 8 bytes, first pixel in the high bit, 1 white.
void DitherRow(Ditherer& d, const uint8_t* grey, uint8_t* bits);
// Plain threshold at half grey, for rows that are black and white already; bits may be the
// same memory as grey.
void ThresholdRow(const uint8_t* grey, uint32_t width, uint8_t* bits);

}  // namespace dw
