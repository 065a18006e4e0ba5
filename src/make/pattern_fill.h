// Pattern pixels for a linked working row. The pattern is not laid on the screen: every pixel
// carries a place in the pattern, so that the texture runs on unbroken wherever a chain of links
// starts and nothing of the depth shows to one eye.
//  - A linked pixel shows the pattern column of the pixel it is linked to.
//  - A free pixel continues the texture of its neighbour on the side the colours come from (one
//    pixel further along the pattern). Where a run of free pixels ends at a pixel whose column
//    is already fixed by its link, the run's steps are spread evenly so that the texture meets
//    that column without a break. Short links inside the run (two pixels that one point's
//    neighbours tie together where the depth changes quickly) are followed but take no step.
//  - The pattern rises steadily from left to right, `shift` output rows over each far-plane
//    separation (a whole number of rows at every pixel, so that linked pixels are exact copies), so
//    that each repeat of the background stands that much higher than the one on its left (1/16
//    inch) and a pattern that does not tile downwards shows no seam running straight across the
//    picture. The rise follows the place, not the number of links to the edge: rows of a shape and
//    rows beside it rise alike, with no break between them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "make/link_geometry.h"
#include "make/make_settings.h"

namespace dw {

struct PatternImage;

// How the pattern is laid along the working rows, fixed for the picture.
struct PatternPlacement {
  const PatternImage* pattern = nullptr;
  uint32_t columnStep = 0;   // pattern columns per working pixel, in 1/65536 of a column
  double rowsPerRow = 1;     // pattern rows per output row
  int64_t riseStep = 0;      // output rows the pattern rises per working pixel, in 1/2^32
  int32_t shortestLink = 1;  // links shorter than the nearest point's separation tie neighbours
};

// The placement of a pattern `scale` output pixels to a pattern pixel on rows `oversample`
// working pixels to an output pixel, rising `shift` output rows over `farSeparation` working
// pixels.
PatternPlacement PlacePattern(const PatternImage& pattern, double scale, int oversample,
                              double shift, int32_t farSeparation, int32_t nearSeparation);

// The placement a picture's settings ask for: one pattern width to a far-plane separation
// unless settings.patternScale says otherwise (told to `note`, when set), rising 1/16 inch a
// separation.
PatternPlacement ChoosePatternPlacement(const MakeSettings& settings, const PatternImage& pattern,
                                        const LinkGeometry& geometry,
                                        const std::function<void(const std::string&)>& note);

// Working memory of one row.
struct PatternScratch {
  std::vector<uint32_t> column;  // 16.16 pattern column of each working pixel
};

// The pattern's pixels for the n working pixels of output row `row`, linked by same (pointing
// right when rightToLeft, left otherwise): grey bytes, or colours as 0xRRGGBB.
void PatternGreyRow(const PatternPlacement& place, uint32_t row, const int32_t* same, int32_t n,
                    bool rightToLeft, PatternScratch& scratch, uint8_t* grey);
void PatternColourRow(const PatternPlacement& place, uint32_t row, const int32_t* same, int32_t n,
                      bool rightToLeft, PatternScratch& scratch, uint32_t* colour);

}  // namespace dw
