// The rows of the print that do not come from the depth: the markers and the white fill.
#include "stereo/print_rows.h"

#include <array>
#include <cstdlib>

namespace dw {

void PutMarkerRows(PrintSink& sink) {
  std::array<uint8_t, kPrintWidth> dots;
  for (int m = 1; m <= kPrintMarkerRows; ++m) {
    const int reach = kPrintMarkerRows - m;
    for (int p = 0; p < kPrintWidth; ++p) {
      const bool black = std::abs(p - 511) <= reach || std::abs(p - 767) <= reach;
      dots[p] = black ? 0 : 1;
    }
    sink.PrintRow(PrintRowKind::Marker, dots.data());
  }
}

void PutBlankRows(PrintSink& sink, int count) {
  std::array<uint8_t, kPrintWidth> dots;
  dots.fill(1);
  for (int row = 0; row < count; ++row) sink.PrintRow(PrintRowKind::Blank, dots.data());
}

}  // namespace dw
