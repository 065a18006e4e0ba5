// Colouring a linked working row and reducing it to output pixels: every free pixel gets a new
// dot, every linked one the colour of the pixel it is linked to (a pattern follows the links
// through the pattern instead: see pattern_fill.h); then each group of `oversample` working
// pixels is averaged.
#pragma once

#include <cstdint>
#include <vector>

#include "make/make_settings.h"
#include "make/pattern_fill.h"

namespace dw {

// A pattern image held whole: grey, or red, green and blue, bytes row by row.
struct PatternImage {
  uint32_t width = 0, height = 0;
  int channels = 1;
  std::vector<uint8_t> pixels;
};

// How free pixels are coloured, fixed for the picture.
struct DotSource {
  DotKind dots = DotKind::BlackWhite;
  uint32_t density = 128;
  uint64_t seed = 0;
  PatternPlacement pattern;  // a pattern instead of dots when its image is set
  int oversample = 1;
  uint32_t width = 0;    // output pixels a row
  uint32_t dotSize = 1;  // a dot is dotSize x dotSize output pixels
};

// Bytes per output pixel: 1 (black-white as 0..255 grey before it is made one bit, or grey) or
// 3 (colour, or a colour pattern).
int OutputChannels(const DotSource& source);

// The random dots: a dot for every output pixel, a pure function of the seed and the place, so
// that a row is the same whichever thread makes it. A free working pixel takes the dot of the
// output-pixel-wide cell it lies in, so dots keep the output's size when rows are oversampled
// and are not washed out by the averaging. Larger dots are cells dotSize output pixels wide
// that every row of a band dotSize rows high shares, keyed by the band.
uint64_t RowKey(uint64_t seed, uint32_t row);
// Where each row's cells start, in working pixels (0 .. oversample - 1), drawn for each row.
// With cells lined up with the output pixels in every row, the fraction of a pixel by which a
// depth shifts the dots would be the same all the way down a column, and after error diffusion
// a column shows a fraction of a pixel as the whole pixel next to it: depth levels whose
// separations differ by less than a pixel fall together. Starting each row's cells at its own
// fraction spreads the fractions evenly down every column, so that the picture shows each
// depth's separation to a fraction of a pixel.
inline uint32_t RowDotPhase(uint64_t rowKey, uint32_t oversample) {
  return static_cast<uint32_t>((rowKey >> 40) % oversample);
}
inline uint32_t DotAt(uint64_t rowKey, uint32_t column) {
  uint64_t z = rowKey + (uint64_t{column} + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z >> 32);
}

// Working memory of one row, kept between rows.
struct FillScratch {
  std::vector<uint8_t> grey;
  std::vector<uint32_t> colour;
  PatternScratch pattern;
};

// same: the links of n = width x oversample working pixels (pointing right when rightToLeft,
// left otherwise). out receives width x OutputChannels bytes.
void FillRow(const DotSource& source, uint32_t row, const int32_t* same, int32_t n,
             bool rightToLeft, FillScratch& scratch, uint8_t* out);

// Averages a working row coloured by FillRow's rules (or kept from an earlier picture) into
// output pixels as FillRow does: random grey and colour dots keep their contrast, black-white
// dots and pattern pixels are plain averages.
void ReduceWorkingRow(const DotSource& source, const uint8_t* grey, int32_t n, uint8_t* out);
void ReduceWorkingRow(const DotSource& source, const uint32_t* colour, int32_t n, uint8_t* out);

}  // namespace dw
