// Reading the depth back out of a stereogram: its far plane found (or given), every pixel's
// separation matched, and the separations turned into depth through make's viewing geometry.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "reveal/separation_match.h"
#include "reveal/stereo_image.h"

namespace dw {

struct RevealSettings {
  double depthOfField = 0.3333;
  double separation = 0;  // the far plane's, in pixels; 0: found in the picture
  int radius = 0;         // of the matching window; 0: chosen for the picture
  int threads = 0;        // 0: one per processor
};

// The picture has no repeat (or none its given separation fits); what() says so in one line.
class NoStereogramError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RevealedDepth {
  double farSeparation = 0;   // found or given
  double rise = 0;            // rows the far plane's pairs rise over its separation (a pattern)
  double eyes = 0;            // the eye separation in pixels: twice the far plane's separation
  SeparationMap separations;  // its costs are let go once the unmatched pixels are filled
};

// Throws NoStereogramError.
RevealedDepth RevealDepth(const StereoImage& image, const RevealSettings& settings);

// The inverse of make's s(z) = (1 - mu z) E / (2 - mu z), clamped to the far plane (0) and the
// near one (1); 0 for a separation of E or more.
double DepthOfSeparation(double separation, double eyes, double mu);

// Rows of 16-bit depth, 0 far and 65535 near, for every pixel.
std::vector<uint16_t> DepthLevels(const RevealedDepth& depth, double mu);

}  // namespace dw
