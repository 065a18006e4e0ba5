// Random dots on oversampled rows: every free working pixel shows the dot of the output-pixel-
// wide cell it lies in, and the cells of different rows start at different fractions of a
// pixel, so that no column keeps one fraction all the way down.
#include "make/dot_fill.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <vector>

namespace dw {
namespace {

TEST(FillRow, FreePixelsShowOutputSizedDotsStartingAtEachRowsOwnFraction) {
  constexpr int kOversample = 4;
  constexpr uint32_t kWidth = 40;
  constexpr int32_t kWorking = kWidth * kOversample;
  DotSource source;
  source.dots = DotKind::Grey;
  source.seed = 7;
  source.oversample = kOversample;
  source.width = kWidth;
  std::vector<int32_t> same(kWorking);
  std::iota(same.begin(), same.end(), 0);  // nothing linked: every pixel takes a new dot
  FillScratch scratch;
  std::vector<uint8_t> out(kWidth);
  std::set<uint32_t> phases;
  for (uint32_t row = 0; row < 64; ++row) {
    FillRow(source, row, same.data(), kWorking, true, scratch, out.data());
    const uint64_t key = RowKey(source.seed, row);
    const uint32_t phase = RowDotPhase(key, kOversample);
    ASSERT_LT(phase, static_cast<uint32_t>(kOversample));
    phases.insert(phase);
    for (int32_t x = 0; x < kWorking; ++x) {
      const uint32_t cell = (static_cast<uint32_t>(x) + phase) / kOversample;
      ASSERT_EQ(scratch.grey[static_cast<size_t>(x)], static_cast<uint8_t>(DotAt(key, cell)))
          << "row " << row << ", working pixel " << x;
    }
  }
  EXPECT_EQ(phases.size(), static_cast<size_t>(kOversample));
}

TEST(FillRow, WithoutOversamplingEveryPixelIsItsOwnDot) {
  DotSource source;
  source.dots = DotKind::Grey;
  source.seed = 3;
  source.width = 16;
  std::vector<int32_t> same(16);
  std::iota(same.begin(), same.end(), 0);
  FillScratch scratch;
  std::vector<uint8_t> out(16);
  FillRow(source, 5, same.data(), 16, true, scratch, out.data());
  for (uint32_t x = 0; x < 16; ++x) {
    EXPECT_EQ(out[x], static_cast<uint8_t>(DotAt(RowKey(3, 5), x)));
  }
}

}  // namespace
}  // namespace dw
