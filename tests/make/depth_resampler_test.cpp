// Resampling depth onto the working grid: area averages going down in size, bilinear going up,
// copies at the same size, on rows and down the map, with only a few rows held.
#include "make/depth_resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace dw {
namespace {

struct AxisCase {
  std::string name;
  std::vector<float> in;
  uint32_t targets;
  std::vector<float> expected;
};

class AxisResampling : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisResampling, GivesTheExpectedSamples) {
  const AxisCase& c = GetParam();
  AxisResampler axis;
  PrepareAxis(axis, static_cast<uint32_t>(c.in.size()), c.targets);
  std::vector<float> out(c.targets);
  std::vector<double> prefix;
  ResampleAxis(axis, c.in.data(), out.data(), prefix);
  ASSERT_EQ(out.size(), c.expected.size());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-5) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AxisResampling,
    ::testing::Values(AxisCase{"Copy", {1, 2, 3}, 3, {1, 2, 3}},
                      AxisCase{"HalveByAreas", {0, 2, 4, 6}, 2, {1, 5}},
                      AxisCase{"ThirdsByPartAreas", {0, 3, 6}, 2, {1, 5}},
                      AxisCase{"OneSample", {0, 10, 20, 30}, 1, {15}},
                      AxisCase{"DoubleBilinear", {0, 4}, 4, {0, 1, 3, 4}},
                      AxisCase{"WidenOneSample", {7}, 3, {7, 7, 7}},
                      AxisCase{"FourTimesWider", {0, 8}, 8, {0, 0, 1, 3, 5, 7, 8, 8}},
                      AxisCase{"ThreeTimesWider", {0, 6, 0}, 9, {0, 0, 2, 4, 6, 4, 2, 0, 0}},
                      AxisCase{"HalfAgainWider", {0, 6}, 3, {0, 3, 6}}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return info.param.name; });

// Widening converted depth values k times gives, within one unit, what widening the map's
// values and converting them gives; and no step of the result is steeper than the bound it
// returns. Rows with steps of every size, flat stretches and the extremes.
TEST(WidenDepth, MatchesTheBilinearRowAndBoundsItsSteps) {
  std::vector<uint16_t> narrow = {0, 0, 65535, 65535, 0, 300, 301, 40000, 39000, 65535, 1, 7};
  uint32_t state = 12345;
  for (int i = 0; i < 40; ++i) {
    state = state * 1103515245u + 12345u;
    narrow.push_back(static_cast<uint16_t>(state >> 16));
  }
  const uint32_t sources = static_cast<uint32_t>(narrow.size());
  std::vector<float> values(narrow.begin(), narrow.end());
  for (uint32_t k = 1; k <= 16; ++k) {
    AxisResampler axis;
    PrepareAxis(axis, sources, sources * k);
    std::vector<float> wide(sources * k);
    std::vector<double> prefix;
    ResampleAxis(axis, values.data(), wide.data(), prefix);
    std::vector<uint16_t> expected(sources * k), out(sources * k);
    ConvertDepth(wide.data(), sources * k, 65535, false, expected.data());
    const uint32_t bound = WidenDepth(narrow.data(), sources, k, out.data());
    uint32_t steepest = 0;
    for (uint32_t x = 0; x < sources * k; ++x) {
      EXPECT_NEAR(out[x], expected[x], 1) << "k " << k << " x " << x;
      // And exactly the whole-number rule: here + (2m + 1 - k) d / 2k, rounded half up, d the
      // step towards the source before (first half) or after (second half), ends their own.
      const uint32_t j = x / k, m = x % k;
      const int here = narrow[j];
      const int d =
          m < k / 2 ? here - narrow[j > 0 ? j - 1 : 0] : narrow[j + 1 < sources ? j + 1 : j] - here;
      const double exact = here + std::floor(((2.0 * m + 1 - k) * d + k) / (2.0 * k));
      ASSERT_EQ(out[x], static_cast<uint16_t>(exact)) << "k " << k << " x " << x;
      if (x > 0)
        steepest = std::max(steepest, static_cast<uint32_t>(std::abs(out[x] - out[x - 1])));
    }
    EXPECT_LE(steepest, bound) << "k " << k;
  }
  std::vector<uint16_t> one = {500}, out(3);
  WidenDepth(one.data(), 1, 3, out.data());
  EXPECT_EQ(out, (std::vector<uint16_t>{500, 500, 500}));
}

// The whole map through the streaming resampler, white 100: rows come out in order as soon as
// they are complete, and all of them by the last source row.
std::vector<std::vector<uint16_t>> Resample(const std::vector<std::vector<float>>& map,
                                            uint32_t width, uint32_t height, bool invert) {
  const uint32_t mapWidth = static_cast<uint32_t>(map[0].size());
  DepthResampler r;
  StartDepthResampler(r, mapWidth, static_cast<uint32_t>(map.size()), height);
  AxisResampler across;
  PrepareAxis(across, mapWidth, width);
  std::vector<double> prefix;
  std::vector<float> wide(width);
  std::vector<std::vector<uint16_t>> rows;
  for (const auto& row : map) {
    AddDepthRow(r, row.data());
    while (const float* out = TakeDepthRow(r)) {
      ResampleAxis(across, out, wide.data(), prefix);
      rows.emplace_back(width);
      ConvertDepth(wide.data(), width, 100, invert, rows.back().data());
    }
  }
  return rows;
}

TEST(DepthResampler, AveragesRowsGoingDown) {
  const auto rows = Resample({{0, 0}, {100, 100}, {50, 50}, {50, 50}}, 2, 2, false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0][0], 32768, 1);  // (0 + 100) / 2 of white 100
  EXPECT_NEAR(rows[1][1], 32768, 1);
}

TEST(DepthResampler, AveragesUnevenShares) {
  const auto rows = Resample({{0}, {30}, {60}}, 1, 2, false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0][0], 0.1 * 65535, 1);  // (0 + 30 / 2) / 1.5
  EXPECT_NEAR(rows[1][0], 0.5 * 65535, 1);  // (30 / 2 + 60) / 1.5
}

TEST(DepthResampler, InterpolatesRowsGoingUp) {
  const auto rows = Resample({{0}, {100}}, 1, 4, false);
  ASSERT_EQ(rows.size(), 4u);
  const double expected[] = {0, 0.25, 0.75, 1};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(rows[static_cast<size_t>(i)][0], expected[i] * 65535, 1);
}

TEST(DepthResampler, AveragesBothWaysAtOnce) {
  // 4 x 4 down to 2 x 2: each target the mean of a 2 x 2 block.
  const auto rows =
      Resample({{0, 0, 100, 100}, {0, 0, 100, 100}, {40, 60, 20, 20}, {40, 60, 0, 0}}, 2, 2, false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<uint16_t>{0, 65535}));
  EXPECT_NEAR(rows[1][0], 32768, 1);
  EXPECT_NEAR(rows[1][1], 6554, 1);
}

TEST(DepthResampler, InvertsAndClampsDepth) {
  const auto rows = Resample({{0, 100, 150}}, 3, 1, true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<uint16_t>{65535, 0, 0}));
}

// Long rows take the eight-at-a-time way: every value, clamped or not, inverted or not, and
// the ones that end a row short of eight, converts as the rule says: the nearest of 0..65535
// to value / white x 65535, halves rounded up.
TEST(ConvertDepth, LongRowsConvertAsTheRuleSays) {
  std::vector<float> values = {-5, 0, 0.0001f, 49.9f, 50, 99.999f, 100, 250, 1e9f, -1e9f};
  for (int i = 0; i <= 1000; ++i) values.push_back(static_cast<float>(i) / 10);
  // Around the middle of the range, where the eight-at-a-time way changes sign on the way.
  for (int i = 0; i <= 200; ++i) values.push_back(49.99f + static_cast<float>(i) * 0.0001f);
  for (const bool invert : {false, true}) {
    std::vector<uint16_t> out(values.size());
    ConvertDepth(values.data(), static_cast<uint32_t>(values.size()), 100, invert, out.data());
    for (size_t x = 0; x < values.size(); ++x) {
      const float scaled = values[x] * (65535.0f / 100) + 0.5f;
      const float clamped = std::clamp(scaled, 0.0f, 65535.49f);
      const uint16_t expected = static_cast<uint16_t>(static_cast<int32_t>(clamped));
      EXPECT_EQ(out[x], invert ? 65535 - expected : expected)
          << "value " << values[x] << (invert ? ", inverted" : "");
    }
  }
}

}  // namespace
}  // namespace dw
