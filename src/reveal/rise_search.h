// Finding how steeply a stereogram's repeat rises: a pattern drawn rising from left to right
// shows the right pixel of every pair higher than the left one, by a number of rows in
// proportion to their separation (slope rows a column). Random dots rise by none.
#pragma once

#include "reveal/period_search.h"
#include "reveal/stereo_image.h"

namespace dw {

struct RisingFarPlane {
  FarPlane far;
  double slope = 0;  // rows the right pixel of a pair lies higher, a column of separation
};

// The far plane and its rise: level unless a rise shows a markedly clearer repeat; found is
// false when no slope up to 1/8 shows one.
RisingFarPlane FindRisingFarPlane(const StereoImage& image, double nearRatio, int threads);

// The rise of a picture whose far plane's separation is known, in rows a column: the whole row
// offset up to an eighth of the separation at which its pairs agree markedly best, else 0.
double FindRiseAt(const StereoImage& image, double separation, int threads);

}  // namespace dw
