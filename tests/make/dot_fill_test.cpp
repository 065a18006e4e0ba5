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

TEST(FillRow, LargerDotsAreSquaresOfOutputPixels) {
  constexpr uint32_t kDot = 3, kWidth = 30;
  for (const int oversample : {1, 4}) {
    const int32_t working = static_cast<int32_t>(kWidth) * oversample;
    DotSource source;
    source.dots = DotKind::Grey;
    source.seed = 11;
    source.oversample = oversample;
    source.width = kWidth;
    source.dotSize = kDot;
    std::vector<int32_t> same(static_cast<size_t>(working));
    std::iota(same.begin(), same.end(), 0);
    FillScratch scratch;
    std::vector<std::vector<uint8_t>> rows(2 * kDot, std::vector<uint8_t>(kWidth));
    for (uint32_t row = 0; row < rows.size(); ++row) {
      FillRow(source, row, same.data(), working, true, scratch, rows[row].data());
      const uint64_t key = RowKey(source.seed, row / kDot);
      const uint32_t phase = RowDotPhase(key, static_cast<uint32_t>(oversample));
      // Without oversampling the dots go straight to the output.
      const uint8_t* pixels = oversample == 1 ? rows[row].data() : scratch.grey.data();
      for (int32_t x = 0; x < working; ++x) {
        const uint32_t cell = (static_cast<uint32_t>(x) + phase) / (kDot * oversample);
        ASSERT_EQ(pixels[x], static_cast<uint8_t>(DotAt(key, cell)))
            << "oversample " << oversample << ", row " << row << ", working pixel " << x;
      }
    }
    // Every row of a dot's band alike, the next band other dots.
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[0], rows[2]);
    EXPECT_NE(rows[2], rows[3]);
    EXPECT_EQ(rows[3], rows[5]);
    if (oversample == 1) {
      for (uint32_t x = 0; x < kWidth; ++x) EXPECT_EQ(rows[0][x], rows[0][x / kDot * kDot]);
    }
  }
}

}  // namespace
}  // namespace dw
