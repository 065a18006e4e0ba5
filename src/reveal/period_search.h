// Finding a stereogram's repeat: how far apart the two pixels of a point on the far plane lie.
// Every point of a stereogram has two pixels of one colour, one separation apart, and the far
// plane, the background, is the largest separation in use; a picture that is no stereogram has
// no shift at which its pixels agree markedly better than at the shifts around it.
#pragma once

#include <vector>

#include "reveal/stereo_image.h"

namespace dw {

struct PeriodProfile {
  int first = 0;             // the smallest shift measured
  std::vector<double> diff;  // mean difference of pixels that far apart, for each shift
};

struct FarPlane {
  bool found = false;
  double separation = 0;  // to a fraction of a pixel
  double mismatch = 0;    // the mean difference of pixels that do not belong together
  double dip = 1;         // the far plane's difference over that a little further out
};

// Mean absolute difference (summed over channels) of pixels shift apart, over up to 96 rows,
// for every shift from first to last; rows in parallel.
PeriodProfile MeasurePeriods(const StereoImage& image, int first, int last, int threads);

// The same for pairs that rise: the pixel shift to the right of another compared with it
// round(slope * shift) rows higher, over up to maxRows rows (none at all when the picture is
// not that tall).
PeriodProfile MeasureRisingPeriods(const StereoImage& image, int first, int last, double slope,
                                   uint32_t maxRows, int threads);

// The far plane's separation from the profile; nearRatio is the separation of the nearest point
// over that of the far plane under the viewing geometry, which bounds the separations in use.
FarPlane FindFarPlane(const PeriodProfile& profile, double nearRatio);

// Both in one: shifts from 1/64 of the width (at least 6 pixels) to half of it.
FarPlane FindFarPlane(const StereoImage& image, double nearRatio, int threads);

}  // namespace dw
