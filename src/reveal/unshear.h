// Straightening a picture whose pairs rise, so that they lie on one row again, and bending the
// separations read from it back to the picture's own rows.
#pragma once

#include "reveal/separation_match.h"
#include "reveal/stereo_image.h"

namespace dw {

// Where a picture of rising pairs lies in its straightened copy: its pixel (x, y) at row
// y + slope x + lift, in a copy that holds every one of its pixels.
struct Straightening {
  double slope = 0;
  double lift = 0;
  uint32_t height = 0;  // of the copy
};

Straightening PlanStraightening(const StereoImage& image, double slope);

// The copy: rows between two of the picture's interpolated (the nearer one taken when nearest),
// the picture's top and bottom rows repeated beyond it. Throws NoStereogramError when the copy
// would pass twice kMaxRevealPixels.
StereoImage Straighten(const StereoImage& image, const Straightening& plan, bool nearest);

// Separations for the picture's own pixels, interpolated between the copy's rows.
SeparationMap Unstraighten(const SeparationMap& straight, const Straightening& plan,
                           uint32_t height);

}  // namespace dw
