// How the screen is scaled to a shown area that is no whole multiple of it: each screen pixel
// first becomes a block of whole pixels (nearest neighbour, into a texture of its own), then the
// blocks are smoothed to the area's size. Every row and every column of the screen then shows
// equally tall and wide, with at most one blended pixel at an edge, where nearest neighbour
// alone would show rows of two and three pixels. Whole multiples are drawn straight and exactly.
#pragma once

namespace dw {

struct SharpScale {
  bool straight = true;  // nearest neighbour straight into the area: a whole multiple
  int x = 1, y = 1;      // otherwise: the block each screen pixel becomes before smoothing
};

// The scaling of a sourceW x sourceH screen into an areaW x areaH area, with blocks no larger
// than largestSide on a side (the renderer's largest texture; 0: no limit of its own).
SharpScale ChooseSharpScale(int sourceW, int sourceH, int areaW, int areaH, int largestSide);

}  // namespace dw
