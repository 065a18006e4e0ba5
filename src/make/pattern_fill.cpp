// Following the chains of links through the pattern: a column for every working pixel, a row
// from its place, then the pattern's pixel there.
#include "make/pattern_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "make/dot_fill.h"
#include "pdf/pdf_writer.h"

namespace dw {
namespace {

// The step each free pixel of a run [a, b] takes (going left, in 16.16 columns) so that its
// texture joins the column its left neighbour is tied to, or `step` when nothing is to be
// joined. Spreading a mismatch over the run, however it stretches or squeezes the texture,
// shows less than a break where it ends.
int64_t RunStep(const int32_t* same, const uint32_t* column, int32_t a, int32_t b, int64_t start,
                int64_t step, int64_t wrap) {
  if (a == 0) return step;
  const int32_t tie = same[a - 1];
  int64_t freeLeft = 0, freeFromTie = 0;  // free pixels in [a, b], and in [tie, b]
  for (int32_t x = a; x <= b; ++x) {
    if (same[x] == x) {
      ++freeLeft;
      if (x >= tie) ++freeFromTie;
    }
  }
  double wanted = 0;  // how far the free steps must go, modulo the width
  int64_t steps = 0;
  if (tie > b) {
    // The leftmost free pixel is to show one step past the tied column.
    steps = freeLeft - 1;
    wanted = static_cast<double>((((start - column[tie] - step) % wrap) + wrap) % wrap);
  } else {
    // Tied into the run itself: the pixels from the tie leftwards are to wrap around the
    // pattern a whole number of times less one step.
    steps = freeLeft - freeFromTie;
    wanted = static_cast<double>(wrap - step);
  }
  if (steps <= 0) return step;
  // The whole number of widths to add that brings the step nearest to the natural one.
  const double turns = std::round((static_cast<double>(steps * step) - wanted) / wrap);
  return std::llround((wanted + std::max(turns, 0.0) * wrap) / static_cast<double>(steps));
}

// Each pixel's pattern column, given in the order that makes each link's target final first.
// Columns wrap around the pattern's width (held in 16.16).
void FollowChains(const PatternPlacement& place, const int32_t* same, int32_t n, bool rightToLeft,
                  PatternScratch& scratch) {
  scratch.column.resize(static_cast<size_t>(n));
  uint32_t* column = scratch.column.data();
  const int64_t wrap = int64_t{place.pattern->width} << 16;
  const int64_t step = place.columnStep % wrap;
  if (rightToLeft) {
    const auto isShort = [&](int32_t x) {
      return same[x] != x && same[x] - x < place.shortestLink;
    };
    int32_t x = n - 1;
    while (x >= 0) {
      if (same[x] != x) {
        column[x] = column[same[x]];
        --x;
        continue;
      }
      // A run of free pixels and short ties from b leftwards.
      const int32_t b = x;
      int32_t a = b;
      while (a > 0 && (same[a - 1] == a - 1 || isShort(a - 1))) --a;
      // The rightmost pixel shows the middle of its share of the pattern's last column.
      const int64_t start = b == n - 1 ? wrap - std::max<int64_t>(step / 2, 1)
                                       : ((column[b + 1] - step) % wrap + wrap) % wrap;
      const int64_t spread = RunStep(same, column, a, b, start, step, wrap);
      int64_t u = start;
      for (int32_t i = b; i >= a; --i) {
        if (same[i] != i) {
          column[i] = column[same[i]];
          continue;
        }
        column[i] = static_cast<uint32_t>(u);
        u = ((u - spread) % wrap + wrap) % wrap;
      }
      x = a - 1;
    }
  } else {
    int64_t u = std::min<int64_t>(step / 2, wrap - 1);
    for (int32_t x = 0; x < n; ++x) {
      const int32_t s = same[x];
      if (s != x) {
        u = column[s];
      } else if (x != 0) {
        u = (u + step) % wrap;
      }
      column[x] = static_cast<uint32_t>(u);
    }
  }
}

// The pattern row shown on output row `at` (any whole number), wrapping down the pattern.
uint32_t PatternRowAt(const PatternPlacement& place, int64_t at) {
  const double v = std::floor(static_cast<double>(at) * place.rowsPerRow);
  const double h = place.pattern->height;
  return static_cast<uint32_t>(std::clamp(v - std::floor(v / h) * h, 0.0, h - 1));
}

template <typename Pixel, typename Read>
void PatternRowPixels(const PatternPlacement& place, uint32_t row, const int32_t* same, int32_t n,
                      bool rightToLeft, PatternScratch& scratch, Pixel* out, Read&& read) {
  FollowChains(place, same, n, rightToLeft, scratch);
  const PatternImage& p = *place.pattern;
  // The rise is a whole number of output rows at every pixel, so that the two pixels of a link
  // show the very same pattern pixel, the one on the right that many rows higher.
  const int32_t anchor = rightToLeft ? n - 1 : 0;
  int64_t rise = -static_cast<int64_t>(anchor) * place.riseStep;  // output rows, 32.32
  int64_t shownRows = INT64_MIN;
  size_t rowAt = 0;
  const uint32_t* column = scratch.column.data();
  const size_t channels = static_cast<size_t>(p.channels);
  for (int32_t x = 0; x < n; ++x) {
    const int64_t rows = rise >> 32;  // rounded down
    if (rows != shownRows) {
      shownRows = rows;
      rowAt = size_t{PatternRowAt(place, static_cast<int64_t>(row) + rows)} * p.width;
    }
    out[x] = read(&p.pixels[(rowAt + (column[x] >> 16)) * channels]);
    rise += place.riseStep;
  }
}

}  // namespace

PatternPlacement PlacePattern(const PatternImage& pattern, double scale, int oversample,
                              double shift, int32_t farSeparation, int32_t nearSeparation) {
  PatternPlacement place;
  place.pattern = &pattern;
  const double columns = 65536.0 / (scale * oversample);
  place.columnStep = static_cast<uint32_t>(std::clamp(std::round(columns), 1.0, 4294967295.0));
  place.rowsPerRow = 1 / scale;
  place.riseStep = std::llround(std::ldexp(shift / std::max(farSeparation, 1), 32));
  place.shortestLink = std::max(nearSeparation, 1);
  return place;
}

PatternPlacement ChoosePatternPlacement(const MakeSettings& settings, const PatternImage& pattern,
                                        const LinkGeometry& geometry,
                                        const std::function<void(const std::string&)>& note) {
  const int k = settings.oversample;
  // One pattern width to a far-plane repeat unless asked otherwise: a flat background then
  // shows the whole pattern, each repeat joining the next without a seam.
  const double far = static_cast<double>(geometry.separation[0]) / k;
  double scale = settings.patternScale;
  if (scale == 0) {
    scale = far / pattern.width;
    if (note && std::abs(scale - 1) > 1e-9) {
      note(settings.pattern + ": the pattern, " + std::to_string(pattern.width) +
           (pattern.width == 1 ? " pixel" : " pixels") + " wide, is scaled by " + PdfNumber(scale) +
           " to the far-plane separation of " + PdfNumber(far) +
           " pixels (--pattern-scale 1 keeps its size)");
    }
  }
  const double shift = std::max(1.0, std::round(settings.dpi / 16));
  return PlacePattern(pattern, scale, k, shift, geometry.separation[0],
                      geometry.separation[kDepthNear]);
}

void PatternGreyRow(const PatternPlacement& place, uint32_t row, const int32_t* same, int32_t n,
                    bool rightToLeft, PatternScratch& scratch, uint8_t* grey) {
  PatternRowPixels(place, row, same, n, rightToLeft, scratch, grey,
                   [](const uint8_t* at) { return at[0]; });
}

void PatternColourRow(const PatternPlacement& place, uint32_t row, const int32_t* same, int32_t n,
                      bool rightToLeft, PatternScratch& scratch, uint32_t* colour) {
  PatternRowPixels(place, row, same, n, rightToLeft, scratch, colour, [](const uint8_t* at) {
    return (uint32_t{at[0]} << 16) | (uint32_t{at[1]} << 8) | at[2];
  });
}

}  // namespace dw
