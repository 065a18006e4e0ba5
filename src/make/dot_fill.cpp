// Dots for the free pixels of a row, copies for the linked ones (or the pattern's pixels), and
// the averaging of each group of working pixels into one output pixel.
#include "make/dot_fill.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dw {
namespace {

// Gives every pixel its colour, in the order that makes each link's target final first.
template <typename Pixel, typename NewDot>
void Colour(const int32_t* same, int32_t n, bool rightToLeft, Pixel* colour, NewDot&& newDot) {
  if (rightToLeft) {
    for (int32_t x = n - 1; x >= 0; --x) {
      const int32_t s = same[x];
      colour[x] = s == x ? newDot(x) : colour[s];
    }
  } else {
    for (int32_t x = 0; x < n; ++x) {
      const int32_t s = same[x];
      colour[x] = s == x ? newDot(x) : colour[s];
    }
  }
}

template <int K>
void ReduceGreyBy(const uint8_t* grey, int32_t n, uint8_t* out) {
  const int32_t width = n / K;
  for (int32_t i = 0; i < width; ++i) {
    uint32_t sum = 0;
    for (int j = 0; j < K; ++j) sum += grey[i * K + j];
    out[i] = static_cast<uint8_t>((sum + K / 2) / K);
  }
}

// Averages groups of k grey working pixels into out.
void ReduceGrey(const uint8_t* grey, int32_t n, int k, uint8_t* out) {
  switch (k) {
    case 1:
      std::copy(grey, grey + n, out);
      return;
    case 2:
      return ReduceGreyBy<2>(grey, n, out);
    case 4:
      return ReduceGreyBy<4>(grey, n, out);
    case 8:
      return ReduceGreyBy<8>(grey, n, out);
    case 16:
      return ReduceGreyBy<16>(grey, n, out);
    default:
      break;
  }
  const int32_t width = n / k;
  for (int32_t i = 0; i < width; ++i) {
    uint32_t sum = 0;
    for (int j = 0; j < k; ++j) sum += grey[i * k + j];
    out[i] = static_cast<uint8_t>((sum + static_cast<uint32_t>(k) / 2) / static_cast<uint32_t>(k));
  }
}

// Grey working pixels, coloured and averaged into out: without oversampling straight into
// out.
template <typename NewDot>
void ColourGrey(const int32_t* same, int32_t n, int k, bool rightToLeft, uint8_t* grey,
                uint8_t* out, NewDot&& newDot) {
  if (k == 1) return Colour(same, n, rightToLeft, out, newDot);
  Colour(same, n, rightToLeft, grey, newDot);
  ReduceGrey(grey, n, k, out);
}

void ReduceColour(const uint32_t* colour, int32_t n, int k, uint8_t* out) {
  const int32_t width = n / k;
  for (int32_t i = 0; i < width; ++i) {
    uint32_t r = 0, g = 0, b = 0;
    for (int j = 0; j < k; ++j) {
      const uint32_t c = colour[i * k + j];
      r += c >> 16;
      g += (c >> 8) & 0xFF;
      b += c & 0xFF;
    }
    const uint32_t half = static_cast<uint32_t>(k) / 2, kk = static_cast<uint32_t>(k);
    out[3 * i] = static_cast<uint8_t>((r + half) / kk);
    out[3 * i + 1] = static_cast<uint8_t>((g + half) / kk);
    out[3 * i + 2] = static_cast<uint8_t>((b + half) / kk);
  }
}

// How much an output pixel's deviation from the dots' mean is to be raised to undo the
// averaging: a pixel made of dots in shares w_i has its deviation shrunk to sqrt(sum w_i^2) of
// a dot's. Runs of equal working pixels count as one dot; sumOfSquares is the sum of the runs'
// squared lengths.
struct ContrastGain {
  std::array<float, kMaxOversample * kMaxOversample + 1> byRuns{};  // by sumOfSquares, k .. k^2
  explicit ContrastGain(int k) {
    for (int q = k; q <= k * k; ++q) {
      byRuns[static_cast<size_t>(q)] = static_cast<float>(k / std::sqrt(static_cast<double>(q)));
    }
  }
};

template <typename Pixel>
uint32_t SumOfRunSquares(const Pixel* group, int k) {
  uint32_t sum = 0, run = 1;
  for (int j = 1; j < k; ++j) {
    if (group[j] == group[j - 1]) {
      ++run;
    } else {
      sum += run * run;
      run = 1;
    }
  }
  return sum + run * run;
}

uint8_t Raised(uint32_t sum, int k, float gain) {
  const float mean = static_cast<float>(sum) / static_cast<float>(k);
  const float v = 127.5f + (mean - 127.5f) * gain;
  return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

// Averages groups of k random grey or colour dots keeping their contrast and saturation:
// without it, a pixel that mixes two dots is washed out towards grey, and the picture with it.
void ReduceGreyDots(const uint8_t* grey, int32_t n, int k, uint8_t* out) {
  const ContrastGain gain(k);
  const int32_t width = n / k;
  for (int32_t i = 0; i < width; ++i) {
    const uint8_t* group = grey + static_cast<size_t>(i) * k;
    uint32_t sum = 0;
    for (int j = 0; j < k; ++j) sum += group[j];
    out[i] = Raised(sum, k, gain.byRuns[SumOfRunSquares(group, k)]);
  }
}

void ReduceColourDots(const uint32_t* colour, int32_t n, int k, uint8_t* out) {
  const ContrastGain gain(k);
  const int32_t width = n / k;
  for (int32_t i = 0; i < width; ++i) {
    const uint32_t* group = colour + static_cast<size_t>(i) * k;
    uint32_t r = 0, g = 0, b = 0;
    for (int j = 0; j < k; ++j) {
      r += group[j] >> 16;
      g += (group[j] >> 8) & 0xFF;
      b += group[j] & 0xFF;
    }
    const float f = gain.byRuns[SumOfRunSquares(group, k)];
    out[3 * i] = Raised(r, k, f);
    out[3 * i + 1] = Raised(g, k, f);
    out[3 * i + 2] = Raised(b, k, f);
  }
}

}  // namespace

int OutputChannels(const DotSource& source) {
  if (source.pattern.pattern != nullptr) return source.pattern.pattern->channels;
  return source.dots == DotKind::Colour ? 3 : 1;
}

uint64_t RowKey(uint64_t seed, uint32_t row) {
  // SplitMix64 of the seed and the row number: every row's dots far from every other's.
  uint64_t z = seed * 0xD1B54A32D192ED03ull + row;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void FillRow(const DotSource& source, uint32_t row, const int32_t* same, int32_t n,
             bool rightToLeft, FillScratch& scratch, uint8_t* out) {
  const int k = source.oversample;
  const uint32_t dotSize = std::max(source.dotSize, 1u);
  const uint64_t key = RowKey(source.seed, row / dotSize);
  const uint32_t kk = static_cast<uint32_t>(k);
  const uint32_t phase = RowDotPhase(key, kk);
  // x / cell as a multiplication: exact for every x of a working row (x cell < 2^32), and free
  // pixels ask for their dots often enough for a division to show.
  const uint32_t cell = kk * dotSize;
  const uint64_t inverse = ((uint64_t{1} << 32) + cell - 1) / cell;
  const auto dot = [key, inverse, phase](int32_t x) {
    return DotAt(key, static_cast<uint32_t>(((static_cast<uint32_t>(x) + phase) * inverse) >> 32));
  };
  const int channels = OutputChannels(source);
  if (channels == 3) {
    scratch.colour.resize(static_cast<size_t>(n));
    uint32_t* colour = scratch.colour.data();
    if (source.pattern.pattern != nullptr) {
      PatternColourRow(source.pattern, row, same, n, rightToLeft, scratch.pattern, colour);
    } else {
      Colour(same, n, rightToLeft, colour, [&](int32_t x) { return dot(x) & 0xFFFFFF; });
      if (k > 1) return ReduceColourDots(colour, n, k, out);
    }
    ReduceColour(colour, n, k, out);
    return;
  }
  scratch.grey.resize(static_cast<size_t>(n));
  uint8_t* grey = scratch.grey.data();
  if (source.pattern.pattern != nullptr) {
    PatternGreyRow(source.pattern, row, same, n, rightToLeft, scratch.pattern, k == 1 ? out : grey);
    if (k != 1) ReduceGrey(grey, n, k, out);
  } else if (source.dots == DotKind::Grey) {
    const auto newDot = [&](int32_t x) { return static_cast<uint8_t>(dot(x)); };
    if (k == 1) return Colour(same, n, rightToLeft, out, newDot);
    Colour(same, n, rightToLeft, grey, newDot);
    ReduceGreyDots(grey, n, k, out);
  } else {
    const uint32_t density = source.density;
    ColourGrey(same, n, k, rightToLeft, grey, out, [&](int32_t x) {
      return static_cast<uint8_t>((dot(x) & 0xFF) < density ? 255 : 0);
    });
  }
}

void ReduceWorkingRow(const DotSource& source, const uint8_t* grey, int32_t n, uint8_t* out) {
  const int k = source.oversample;
  if (k > 1 && source.pattern.pattern == nullptr && source.dots == DotKind::Grey) {
    return ReduceGreyDots(grey, n, k, out);
  }
  ReduceGrey(grey, n, k, out);
}

void ReduceWorkingRow(const DotSource& source, const uint32_t* colour, int32_t n, uint8_t* out) {
  const int k = source.oversample;
  if (k > 1 && source.pattern.pattern == nullptr) return ReduceColourDots(colour, n, k, out);
  ReduceColour(colour, n, k, out);
}

}  // namespace dw
