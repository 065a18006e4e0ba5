// Decimal texts for the density figure and the export's percentage.
#include "textui/number_text.h"

#include <cmath>
#include <cstdio>

namespace dw {

std::string NumberText(int32_t n) {
  return std::to_string(n);
}

std::string RealText(double x, uint8_t decimals) {
  if (decimals > 18) decimals = 18;
  double scale = std::pow(10.0, decimals);
  // Round half away from zero at the requested number of decimals, as a fixed-point field.
  double rounded = std::round(x * scale) / scale;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", static_cast<int>(decimals), rounded);
  return text;
}

}  // namespace dw
