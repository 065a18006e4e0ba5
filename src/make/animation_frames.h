// The frames of an animated stereogram, made one after another so that only what moves changes:
// a row whose depth is as it was keeps its pixels (and the error it passed below), and in a row
// that changed every chain of linked pixels takes the colour most of its members had before.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "make/chain_colours.h"
#include "make/depth_resampler.h"
#include "make/dot_fill.h"
#include "make/guides.h"
#include "make/link_geometry.h"
#include "make/link_row.h"
#include "make/make_settings.h"

namespace dw {

// A finished frame: channels bytes a pixel (1 grey, 3 red, green, blue), row by row; oneBit
// when every byte is 0 or 255.
struct AnimationFrame {
  uint32_t width = 0, height = 0;
  int channels = 1;
  bool oneBit = false;
  std::vector<uint8_t> pixels;
};

// Each thread's working memory for one row at a time.
struct FrameRowWorker {
  std::vector<double> prefix;
  std::vector<float> wide;
  std::vector<uint16_t> narrow, depth;
  LinkScratch link;
  FillScratch fill;
  std::vector<int32_t> same, apart;  // apart: the pixels of hidden points, in pairs
  std::vector<uint8_t> hidden, steady;
  ChainScratch<uint8_t, BalanceTally> bitChains;  // black-white dots
  ChainScratch<uint8_t, MajorityTally<uint8_t>> greyChains;
  ChainScratch<uint32_t, MajorityTally<uint32_t>> colourChains;
};

// What the frames share and what each frame leaves for the next.
struct FrameMaker {
  MakeSettings settings;
  bool freshDots = false;  // new dots every frame, for comparison
  int threads = 1;
  uint32_t mapWidth = 0, mapHeight = 0;  // every frame's depth map is this size
  uint32_t width = 0, height = 0;        // the picture, without the guide rows
  int32_t n = 0;                         // working pixels a row
  LinkGeometry geometry;
  PatternImage pattern;
  DotSource dots;
  std::function<void(const std::string&)> note;  // told what was done to the pattern
  GuideBand guides;
  bool dither = false;
  AxisResampler across;
  uint32_t wholeWidening = 0;
  uint64_t made = 0;  // frames made so far

  std::vector<float> mapRows;       // this frame's depth, resampled down to `height` rows
  std::vector<uint8_t> mapRowSame;  // each row of mapRows as it was in the last frame
  float lastWhite = 0;
  // Kept from frame to frame, a row at a time.
  std::vector<uint16_t> depth;    // working depth
  std::vector<int32_t> links;     // the working pixels' links
  std::vector<uint8_t> grey;      // working colours, grey
  std::vector<uint32_t> colour;   // working colours, 0xRRGGBB
  std::vector<uint8_t> averaged;  // output grey before error diffusion, this frame
  std::vector<uint8_t> lastAveraged;
  std::vector<int32_t> carried;  // the error each row passed below, width + 2 a row
  std::vector<uint8_t> changed;  // this frame, a flag a row
  std::vector<FrameRowWorker> workers;
  AnimationFrame frame;  // the guide rows, then the picture
};

// Sets the maker up for depth maps of mapWidth x mapHeight; throws MakeError for sizes beyond
// the limits and for a pattern that cannot be used.
void StartFrames(FrameMaker& m, const MakeSettings& settings, bool freshDots, int threads,
                 uint32_t mapWidth, uint32_t mapHeight);

// Puts row y of this frame's depth (mapWidth values) in place, noting whether it changed.
void PutMapRow(FrameMaker& m, uint32_t y, const float* row);

// Makes m.frame from m.mapRows, whose white (nearest) value is `white`.
void MakeFrame(FrameMaker& m, float white);

// Error diffusion of one row as Ditherer does it, but where `lastGrey` (when given) equals
// `grey` the pixel keeps its bit in `bits` (one byte a pixel, 0 or 255) and only passes its
// error on, so that a change in the row does not ripple through the pixels after it. here and
// below: width + 2 values, one pad each side.
void DiffuseKeeping(const uint8_t* grey, const uint8_t* lastGrey, uint32_t width, bool reverse,
                    const int32_t* here, int32_t* below, uint8_t* bits);

}  // namespace dw
