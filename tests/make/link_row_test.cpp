// Linking on small depth rows, against the rule written out the slow way: the pixels of every
// visible point end up with the same colour, hidden points join nothing, and the hidden-surface
// shortcut finds exactly the points the full search finds.
#include "make/link_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "make/link_geometry.h"

namespace dw {
namespace {

using Row = std::vector<uint16_t>;

uint16_t Level(double z) {
  return static_cast<uint16_t>(std::lround(z * kDepthNear));
}

// Depth rows of n pixels drawn from z(x) in [0, 1].
Row Draw(int n, const std::function<double(int)>& z) {
  Row row(static_cast<size_t>(n));
  for (int x = 0; x < n; ++x) row[static_cast<size_t>(x)] = Level(z(x));
  return row;
}

struct Classes {
  std::vector<int> parent;
  explicit Classes(int n) : parent(static_cast<size_t>(n)) {
    std::iota(parent.begin(), parent.end(), 0);
  }
  int Find(int x) {
    while (parent[static_cast<size_t>(x)] != x) x = parent[static_cast<size_t>(x)];
    return x;
  }
  void Join(int a, int b) { parent[static_cast<size_t>(Find(a))] = Find(b); }
};

// Whether two partitions of 0..n-1 are the same.
bool SamePartition(Classes& a, Classes& b, int n) {
  std::vector<int> aToB(static_cast<size_t>(n), -1), bToA(static_cast<size_t>(n), -1);
  for (int x = 0; x < n; ++x) {
    const int ra = a.Find(x), rb = b.Find(x);
    if (aToB[static_cast<size_t>(ra)] == -1) aToB[static_cast<size_t>(ra)] = rb;
    if (bToA[static_cast<size_t>(rb)] == -1) bToA[static_cast<size_t>(rb)] = ra;
    if (aToB[static_cast<size_t>(ra)] != rb || bToA[static_cast<size_t>(rb)] != ra) return false;
  }
  return true;
}

struct LinkCase {
  std::string name;
  double eyes, mu;
  int n;
  std::function<double(int)> z;
  bool expectHidden;  // whether the map has points one eye cannot see
};

class SymmetricLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SymmetricLinks, JoinExactlyTheVisiblePointsPixels) {
  const LinkCase& c = GetParam();
  const LinkGeometry g = MakeLinkGeometry(c.eyes, c.mu);
  const Row depth = Draw(c.n, c.z);
  LinkScratch scratch;
  std::vector<int32_t> same(static_cast<size_t>(c.n));
  std::vector<uint8_t> hidden(static_cast<size_t>(c.n));
  LinkSymmetric(depth.data(), c.n, g, scratch, same.data(), hidden.data());
  // Without the record of hidden points (the quicker ways for rows without steep steps too),
  // the same links.
  std::vector<int32_t> plain(static_cast<size_t>(c.n));
  LinkSymmetric(depth.data(), c.n, g, scratch, plain.data());
  EXPECT_EQ(plain, same);
  // Told a bound on the row's steps, exact or far too high (the full search then), the same.
  for (const int64_t steepest : {int64_t{SteepestStep(depth.data(), c.n)}, int64_t{1} << 20}) {
    std::vector<int32_t> told(static_cast<size_t>(c.n));
    LinkSymmetric(depth.data(), c.n, g, scratch, told.data(), nullptr, steepest);
    EXPECT_EQ(told, same) << "steepest step " << steepest;
  }

  Classes linked(c.n), expected(c.n);
  int hiddenCount = 0;
  for (int x = 0; x < c.n; ++x) {
    ASSERT_GE(same[static_cast<size_t>(x)], x) << "links point right";
    linked.Join(x, same[static_cast<size_t>(x)]);
    const double z = DepthOf(depth[static_cast<size_t>(x)]);
    const int s = static_cast<int>(std::lround((1 - c.mu * z) * c.eyes / (2 - c.mu * z)));
    const int left = x - s / 2, right = left + s;
    if (left < 0 || right >= c.n) {
      EXPECT_EQ(hidden[static_cast<size_t>(x)], 0) << "x " << x;
      continue;
    }
    const bool isHidden = PointHidden(depth.data(), c.n, x, g);
    EXPECT_EQ(hidden[static_cast<size_t>(x)], isHidden ? 1 : 0) << "x " << x;
    hiddenCount += isHidden;
    if (!isHidden) expected.Join(left, right);
  }
  EXPECT_TRUE(SamePartition(linked, expected, c.n));
  EXPECT_EQ(hiddenCount > 0, c.expectHidden) << hiddenCount << " hidden";
}

const double kPi = std::acos(-1.0);

INSTANTIATE_TEST_SUITE_P(
    Maps, SymmetricLinks,
    ::testing::Values(
        LinkCase{"Flat", 64, 1.0 / 3, 400, [](int) { return 0.0; }, false},
        LinkCase{"NearPlane", 64, 1.0 / 3, 400, [](int) { return 1.0; }, false},
        LinkCase{"NearPlaneAtNoSeparation", 64, 1.0, 400, [](int) { return 1.0; }, false},
        LinkCase{"ShorterThanTheFarSeparation", 64, 1.0 / 3, 20, [](int x) { return x / 40.0; },
                 false},
        LinkCase{"Box", 64, 1.0 / 3, 400, [](int x) { return x >= 150 && x < 250 ? 1.0 : 0.0; },
                 true},
        LinkCase{"NarrowPost", 80, 0.5, 300, [](int x) { return x >= 148 && x < 152 ? 0.9 : 0.1; },
                 true},
        LinkCase{"GentleRamp", 64, 1.0 / 3, 500, [](int x) { return x / 500.0; }, false},
        LinkCase{"Sphere", 100, 1.0 / 3, 600,
                 [](int x) {
                   const double d = (x - 300) / 150.0;
                   return d * d < 1 ? std::sqrt(1 - d * d) : 0.0;
                 },
                 false},
        LinkCase{"Staircase", 128, 1.0, 700, [](int x) { return (x / 40 % 8) / 7.0; }, true},
        LinkCase{"Ripples", 90, 0.6, 500, [](int x) { return 0.5 + 0.5 * std::sin(x * kPi / 23); },
                 true},
        LinkCase{"WideEyes", 1000, 1.0 / 3, 1200, [](int x) { return x % 300 < 40 ? 0.95 : 0.2; },
                 true}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// FindHidden against the exact walk, point by point, on rows that stress the hull and its ties:
// random levels, random plateaus, steps, lone spikes, ramps about as steep as the lines of sight
// and plateaus at the near plane, at separations from a few pixels to many times the row. With
// mu = 1 and E a power of two, the floor point E / 4 pixels from the edge of the near plane meets
// its line of sight exactly (4 t / E = 1): the hull cannot tell, the walk must.
struct HiddenRow {
  std::string name;
  std::function<Row(int n, double eyes)> make;
};

struct HiddenGeometry {
  std::string name;
  double eyes, mu;
};

Row RandomRow(int n, uint32_t seed, int runLength) {
  std::mt19937 random(seed);
  Row row(static_cast<size_t>(n));
  uint16_t level = 0;
  for (int x = 0; x < n; ++x) {
    if (x % runLength == 0) level = static_cast<uint16_t>(random() % (kDepthNear + 1));
    row[static_cast<size_t>(x)] = level;
  }
  return row;
}

const HiddenRow kHiddenRows[] = {
    {"RandomLevels", [](int n, double) { return RandomRow(n, 1, 1); }},
    {"RandomPlateaus", [](int n, double) { return RandomRow(n, 2, 37); }},
    {"Steps", [](int n, double) { return Draw(n, [](int x) { return (x / 90 % 6) / 5.0; }); }},
    {"Spikes",
     [](int n, double) { return Draw(n, [](int x) { return x % 173 == 50 ? 0.97 : 0.05; }); }},
    // Each tooth rises a little faster, then a little slower, than the line of sight from the
    // floor (4 / (mu E) per pixel at mu = 1).
    {"Ramps",
     [](int n, double eyes) {
       return Draw(n, [eyes](int x) {
         const double rise = 4 / eyes * (x / 400 % 2 ? 1.01 : 0.99);
         return std::min(1.0, 0.1 + rise * (x % 400));
       });
     }},
    {"NearPlaneEdge",
     [](int n, double) { return Draw(n, [](int x) { return x < 100 ? 1.0 : 0.0; }); }},
    {"NearPlanePlateaus",
     [](int n, double) { return Draw(n, [](int x) { return x % 700 < 250 ? 1.0 : 0.0; }); }},
};

const HiddenGeometry kHiddenGeometries[] = {
    {"E12Mu1", 12, 1.0},     {"E64Mu1", 64, 1.0},        {"E1000", 1000, 1.0 / 3},
    {"E4096Mu1", 4096, 1.0}, {"E30000Mu01", 30000, 0.1}, {"E100000", 100000, 1.0 / 3},
};

class HiddenPoints : public ::testing::TestWithParam<std::tuple<HiddenRow, HiddenGeometry>> {};

TEST_P(HiddenPoints, AreTheOnesTheExactWalkFinds) {
  const auto& [rowCase, geometryCase] = GetParam();
  const int n = 2000;
  const LinkGeometry g = MakeLinkGeometry(geometryCase.eyes, geometryCase.mu);
  const Row depth = rowCase.make(n, geometryCase.eyes);
  LinkScratch scratch;
  std::vector<uint8_t> hidden(static_cast<size_t>(n), 2);
  FindHidden(depth.data(), n, g, scratch, hidden.data());
  int hiddenCount = 0;
  for (int x = 0; x < n; ++x) {
    const bool expected = PointHidden(depth.data(), n, x, g);
    ASSERT_EQ(hidden[static_cast<size_t>(x)], expected ? 1 : 0)
        << "x " << x << ", depth " << depth[static_cast<size_t>(x)];
    hiddenCount += expected;
  }
  // Flat rows aside, every row here hides something at every geometry.
  EXPECT_GT(hiddenCount, 0);
  // The scratch, left as the row left it, serves a shorter row as well.
  std::vector<uint8_t> again(n / 2, 2);
  FindHidden(depth.data(), n / 2, g, scratch, again.data());
  for (int x = 0; x < n / 2; ++x) {
    ASSERT_EQ(again[static_cast<size_t>(x)], PointHidden(depth.data(), n / 2, x, g) ? 1 : 0)
        << "x " << x << " of " << n / 2;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, HiddenPoints,
                         ::testing::Combine(::testing::ValuesIn(kHiddenRows),
                                            ::testing::ValuesIn(kHiddenGeometries)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

TEST(SymmetricLinks, FlatMapRepeatsAtTheFarSeparation) {
  for (const double eyes : {64.0, 250.0, 1000.0}) {
    const LinkGeometry g = MakeLinkGeometry(eyes, 1.0 / 3);
    const int n = 3000;
    const Row depth(n, 0);
    LinkScratch scratch;
    std::vector<int32_t> same(n);
    LinkSymmetric(depth.data(), n, g, scratch, same.data());
    const int s = static_cast<int>(std::lround(eyes / 2));
    for (int x = 0; x < n; ++x) {
      EXPECT_EQ(same[static_cast<size_t>(x)], x + s < n ? x + s : x) << "E " << eyes << " x " << x;
    }
  }
}

TEST(SeparationAt, FollowsTheGeometry) {
  EXPECT_EQ(SeparationAt(0, 256, 1.0 / 3), 128);
  EXPECT_EQ(SeparationAt(1, 256, 1.0 / 3), 102);  // 256 x (2/3) / (5/3) = 102.4
  EXPECT_EQ(SeparationAt(1, 256, 1.0), 0);
  EXPECT_EQ(SeparationAt(0.5, 300, 0.5), 129);  // 300 x 0.75 / 1.75 = 128.57
}

// The geometry's table holds SeparationAt for every depth value, over the range of eye
// separations in working pixels: a few pixels, the default, oversampled, and the widest.
TEST(MakeLinkGeometry, TablesEveryDepthsSeparation) {
  for (const double eyes : {5.0, 256.0, 1024.0, 4096.0 * 16, 768000.0}) {
    for (const double mu : {0.1, 1.0 / 3, 1.0}) {
      const LinkGeometry g = MakeLinkGeometry(eyes, mu);
      ASSERT_EQ(g.separation.size(), size_t{kDepthNear} + 1);
      for (uint32_t v = 0; v <= kDepthNear; ++v) {
        ASSERT_EQ(g.separation[v], SeparationAt(DepthOf(static_cast<uint16_t>(v)), eyes, mu))
            << "E " << eyes << ", mu " << mu << ", depth " << v;
      }
    }
  }
}

TEST(LeftToRightLinks, CopyOneSeparationToTheLeft) {
  const LinkGeometry g = MakeLinkGeometry(64, 1.0 / 3);
  const Row depth = Draw(300, [](int x) { return x >= 100 && x < 200 ? 1.0 : 0.0; });
  std::vector<int32_t> same(300);
  LinkLeftToRight(depth.data(), 300, g, same.data());
  for (int x = 0; x < 300; ++x) {
    const int s = g.separation[depth[static_cast<size_t>(x)]];
    EXPECT_EQ(same[static_cast<size_t>(x)], x >= s ? x - s : x) << x;
  }
}

}  // namespace
}  // namespace dw
