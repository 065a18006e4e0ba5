// Cleaning a separation map after matching: unmatched pixels filled from their row, single
// wrong matches removed, and the whole-pixel steps of a surface smoothed into a slope.
#pragma once

#include "reveal/separation_match.h"

namespace dw {

// Pixels whose best match is less distinct than limit (hidden from one eye, or at an edge in
// depth) take the farther of the separations found nearest to them in their row:
// what one eye cannot see lies behind its neighbours.
void FillUnmatched(SeparationMap& map, float limit);

// A 3 x 3 median of the separations, removing single wrong matches.
void MedianFilter(SeparationMap& map, int threads);

// Each separation becomes the mean of those within tolerance of it across 2 radius + 1 columns,
// then down radius + 1 rows (ramps drawn in whole pixels run mostly across): a surface drawn with
// whole-pixel separations rises in steps, which this turns back into the slope they stand for,
// while a jump in depth larger than tolerance stays sharp.
void SmoothWithin(SeparationMap& map, int radius, float tolerance, int threads);

}  // namespace dw
