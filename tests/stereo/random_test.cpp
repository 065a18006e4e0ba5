// The dot generator: fixed start, carried state, even odds.
#include "stereo/random.h"

#include <gtest/gtest.h>

#include <array>

namespace dw {
namespace {

// Two separately built generators give the same 100 draws, so every generator starts from one
// fixed state.
TEST(Random, StartsFromTheSameStateEveryTime) {
  RandomGenerator a, b;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random(a, 256), Random(b, 256));
}

// 200n draws per bound means about 200 hits per value. The 120 to 280 window allows for 40 percent
// drift, and 1,000 counters cover the largest n.
TEST(Random, BoundedDrawsStayInRangeWithEvenOdds) {
  RandomGenerator rng;
  for (uint32_t n : {1u, 2u, 3u, 7u, 256u, 1000u}) {
    std::array<int, 1000> counts{};
    const int draws = 200 * static_cast<int>(n);
    for (int i = 0; i < draws; ++i) {
      uint32_t r = Random(rng, n);
      ASSERT_LT(r, n);
      ++counts[r];
    }
    for (uint32_t v = 0; v < n; ++v) {
      EXPECT_GT(counts[v], 120) << "n=" << n << " v=" << v;
      EXPECT_LT(counts[v], 280) << "n=" << n << " v=" << v;
    }
  }
}

}  // namespace
}  // namespace dw
