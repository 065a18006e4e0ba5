// What `depthweave make` is asked for: the output size, the viewing geometry, how free dots are
// coloured, and the limits every value is checked against before any memory is taken.
#pragma once

#include <cstdint>
#include <string>

namespace dw {

enum class LinkMethod : uint8_t { Symmetric, LeftToRight };
enum class DotKind : uint8_t { BlackWhite, Grey, Colour };

struct MakeSettings {
  uint32_t width = 0, height = 0;  // 0: from the depth map (one given keeps the aspect ratio)
  double dpi = 100;
  double eyeSeparation = 2.5;  // inches
  double depthOfField = 0.3333;
  int oversample = 4;
  DotKind dots = DotKind::BlackWhite;
  int density = 128;  // white dots in 256, black-white dots only
  uint64_t seed = 1994;
  std::string pattern;      // a pattern image instead of random dots, when not empty
  double patternScale = 0;  // output pixels a pattern pixel; 0: its width is the far separation
  bool crossEyed = false;
  bool guides = false;
  LinkMethod method = LinkMethod::Symmetric;
  int dotSize = 1;  // random dots of dotSize x dotSize output pixels
  // Paper to fill: the picture is as large as fits in fitWidth x fitHeight pixels at the map's
  // aspect ratio, and a PDF is a page of pageWidth x pageHeight points with it in the middle.
  uint32_t fitWidth = 0, fitHeight = 0;
  double pageWidth = 0, pageHeight = 0;
};

// Limits, stated in the help text. A row is worked on oversample times wider, so the product
// is bounded too; with them one row's working memory stays a few megabytes.
inline constexpr uint32_t kMaxOutputSide = 32768;
inline constexpr uint32_t kMaxWorkingRow = 262144;  // width x oversample
inline constexpr double kMinDpi = 10, kMaxDpi = 4800;
inline constexpr double kMinEyeSeparation = 0.5, kMaxEyeSeparation = 10;
inline constexpr double kMinDepthOfField = 0.1, kMaxDepthOfField = 1;
inline constexpr int kMaxOversample = 16;
inline constexpr int kMaxDotSize = 256;
inline constexpr uint32_t kMaxPatternPixels = 4u << 20;
inline constexpr uint32_t kMaxPatternSide = 16384;
inline constexpr double kMinPatternScale = 0.01, kMaxPatternScale = 100;

}  // namespace dw
