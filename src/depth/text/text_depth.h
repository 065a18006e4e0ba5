// Words as depth: a line or several of text in a font found by name or file, drawn by FreeType
// as large as fits the picture with a margin, centred, at a depth of its own over a background
// of 0 or over another source's depth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "depth/depth_map.h"

namespace dw {

struct TextOptions {
  std::string words;  // UTF-8; "\n" starts a new line; empty: no text
  std::string font;   // a fontconfig name or a font file; empty: a bold sans
  double depth = 1;   // of the letters, 0..1
};

inline constexpr const char* kDefaultFont = "DejaVu Sans:bold";
inline constexpr double kTextMargin = 0.05;  // of the picture's width and height, each side

// The share of each pixel the letters cover, 0..1, width x height, row by row. Throws
// DepthMapError for text that is not UTF-8, a font that cannot be found or read, or text
// without anything to draw.
std::vector<float> DrawTextCoverage(const TextOptions& text, uint32_t width, uint32_t height);

// The font file a name gives: the name itself when it is a file, otherwise fontconfig's match.
std::string FindFontFile(const std::string& name);

// Passes a source's rows on with the letters raised over them: each pixel moves toward the
// letters' depth by the share they cover, where they are nearer than it.
struct TextOverSink : GreyImageSink {
  GreyImageSink& next;
  const TextOptions& text;
  std::vector<float> coverage;
  std::vector<double> row;
  double white = 1;
  uint32_t width = 0, y = 0;

  TextOverSink(GreyImageSink& to, const TextOptions& t) : next(to), text(t) {}
  void Begin(uint32_t w, uint32_t h, double whiteValue) override;
  void Row(const double* grey) override;
};

// Text alone: a background of 0 with the letters, at width x height.
void ReadTextOnly(const TextOptions& text, GreyImageSink& sink, uint32_t width, uint32_t height);

}  // namespace dw
