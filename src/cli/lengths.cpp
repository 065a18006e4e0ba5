// Lengths with units and paper sizes for the batch commands.
#include "cli/lengths.h"

#include <strings.h>

#include <array>
#include <cmath>

#include "cli/arguments.h"

namespace dw {
namespace {

constexpr double kMillimetresAnInch = 25.4;

struct UnitName {
  const char* suffix;
  LengthUnit unit;
};
// Every suffix is two letters long, which ParseLength relies on when it cuts one off.
constexpr std::array<UnitName, 4> kUnits = {{{"px", LengthUnit::Pixels},
                                             {"in", LengthUnit::Inches},
                                             {"cm", LengthUnit::Centimetres},
                                             {"mm", LengthUnit::Millimetres}}};

// ISO sizes are whole millimetres, the North American ones whole or half inches.
constexpr std::array<PaperSize, 6> kPapers = {{
    {"a3", 297 / kMillimetresAnInch, 420 / kMillimetresAnInch},
    {"a4", 210 / kMillimetresAnInch, 297 / kMillimetresAnInch},
    {"a5", 148 / kMillimetresAnInch, 210 / kMillimetresAnInch},
    {"letter", 8.5, 11},
    {"legal", 8.5, 14},
    {"tabloid", 11, 17},
}};

}  // namespace

// The unit is taken from the last two characters only when something precedes them, so "px" alone
// goes whole to ParseDecimal; "6.3cm" gives 6.3 Centimetres, "250" gives 250 in defaultUnit.
std::optional<Length> ParseLength(const std::string& text, LengthUnit defaultUnit) {
  Length length{0, defaultUnit};
  std::string number = text;
  for (const UnitName& u : kUnits) {
    if (text.size() > 2 && strcasecmp(text.c_str() + text.size() - 2, u.suffix) == 0) {
      number = text.substr(0, text.size() - 2);
      length.unit = u.unit;
      break;
    }
  }
  // The number part is checked against 0 and 1e9 by ParseDecimal; a failure refuses the whole
  // text.
  const std::optional<double> value = ParseDecimal(number, 0, 1e9);
  if (!value) return std::nullopt;
  length.value = *value;
  return length;
}

double LengthInInches(const Length& length, double dpi) {
  switch (length.unit) {
    case LengthUnit::Pixels:
      return length.value / dpi;
    case LengthUnit::Inches:
      return length.value;
    case LengthUnit::Centimetres:
      // Centimetres go to millimetres first: 6.3cm is 63 mm, and 63 / 25.4 is about 2.48 inches.
      return length.value * 10 / kMillimetresAnInch;
    case LengthUnit::Millimetres:
      return length.value / kMillimetresAnInch;
  }
  // Reached only for a value outside the four units.
  return 0;
}

double LengthInPixels(const Length& length, double dpi) {
  // Pixels are returned as given, without a divide and multiply by dpi.
  if (length.unit == LengthUnit::Pixels) return length.value;
  return LengthInInches(length, dpi) * dpi;
}

const PaperSize* FindPaper(const std::string& name) {
  for (const PaperSize& paper : kPapers) {
    if (strcasecmp(name.c_str(), paper.name) == 0) return &paper;
  }
  return nullptr;
}

std::optional<uint32_t> ParseSide(const std::string& text, double dpi, uint32_t maxPixels) {
  const std::optional<Length> length = ParseLength(text, LengthUnit::Pixels);
  if (!length) return std::nullopt;
  // A pixel count must be whole ("10.5" is refused), while a length may give any fraction before
  // rounding: 20cm at 100 dpi is 787.4 pixels, rounded to 787.
  if (length->unit == LengthUnit::Pixels && length->value != std::floor(length->value)) {
    return std::nullopt;
  }
  const double pixels = std::round(LengthInPixels(*length, dpi));
  if (pixels < 1 || pixels > maxPixels) return std::nullopt;
  return static_cast<uint32_t>(pixels);
}

}  // namespace dw
