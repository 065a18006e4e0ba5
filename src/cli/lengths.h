// Lengths as people write them on the command line: a number with a unit (px, in, cm, mm), and
// the paper sizes a picture may be fitted to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dw {

enum class LengthUnit { Pixels, Inches, Centimetres, Millimetres };

struct Length {
  double value = 0;
  LengthUnit unit = LengthUnit::Pixels;
};

// A plain decimal number followed by px, in, cm or mm (any case), or by nothing for
// defaultUnit; nothing when the text is anything else.
std::optional<Length> ParseLength(const std::string& text, LengthUnit defaultUnit);

// The length at dpi pixels an inch.
double LengthInInches(const Length& length, double dpi);
double LengthInPixels(const Length& length, double dpi);

// A picture's side: a whole number of pixels, or a length at dpi, 1 to maxPixels pixels once
// rounded; nothing otherwise.
std::optional<uint32_t> ParseSide(const std::string& text, double dpi, uint32_t maxPixels);

// A sheet of paper, portrait, in inches.
struct PaperSize {
  const char* name;
  double width, height;
};

// The paper of that name (a4, a3, a5, letter, legal, tabloid; any case), or nullptr.
const PaperSize* FindPaper(const std::string& name);

}  // namespace dw
