// Linking one working row: which pixels must show the same dot so that each point of the depth
// row is seen at its depth. `same[x]` names the pixel x takes its colour from (x itself when it
// is free to take a new dot).
//  - Symmetric: the point at x links the pixels x - s/2 and x - s/2 + s, unless one eye cannot
//    see it; links always point right, so colours are given from right to left.
//  - Left-to-right: each pixel copies the one a separation to its left, with no regard for
//    hidden surfaces, as the program's own views do; colours are given from left to right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "make/link_geometry.h"

namespace dw {

// Working memory of one row, kept between rows so that nothing is allocated per row.
struct LinkScratch {
  std::vector<int64_t> rightShadow;
  std::vector<uint8_t> rightVerdict;
  std::vector<int32_t> hullAt;
  std::vector<uint16_t> hullDepth;
  // Takes the memory for rows of up to n pixels now rather than at the first row.
  void Reserve(int32_t n) {
    rightShadow.resize(static_cast<size_t>(n) + 1);
    rightVerdict.resize(static_cast<size_t>(n));
    hullAt.resize(static_cast<size_t>(n));
    hullDepth.resize(static_cast<size_t>(n));
  }
};

// The largest difference between neighbouring depth values of a row.
uint32_t SteepestStep(const uint16_t* depth, int32_t n);

// hidden, when not null, receives 1 for every point that no link was made for because a
// nearer surface hides it from one eye, 0 otherwise. steepestStep: SteepestStep of the row, or
// any bound on it (a bound too high only costs time), when the caller has it already; or
// kStepUnknown.
inline constexpr int64_t kStepUnknown = -1;
void LinkSymmetric(const uint16_t* depth, int32_t n, const LinkGeometry& geometry,
                   LinkScratch& scratch, int32_t* same, uint8_t* hidden = nullptr,
                   int64_t steepestStep = kStepUnknown);

void LinkLeftToRight(const uint16_t* depth, int32_t n, const LinkGeometry& geometry, int32_t* same);

// Whether the point at x is hidden: for some t = 1, 2, ..., the depth at x - t or x + t reaches
// the line of sight z + 2 (2 - mu z) t / (mu E); pixels outside the row hide nothing.
bool PointHidden(const uint16_t* depth, int32_t n, int32_t x, const LinkGeometry& geometry);

// PointHidden for every point of the row (hidden[x] 1 or 0), at a cost per point that barely
// depends on the separation: the decision LinkSymmetric makes for the points it links.
void FindHidden(const uint16_t* depth, int32_t n, const LinkGeometry& geometry,
                LinkScratch& scratch, uint8_t* hidden);

}  // namespace dw
