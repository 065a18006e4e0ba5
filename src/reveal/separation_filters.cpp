// The filters of a separation map, each over rows in parallel where it can be.
#include "reveal/separation_filters.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace dw {
namespace {

#if defined(__x86_64__) && defined(__GNUC__)
#define DW_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DW_VECTOR_CLONES
#endif

// Adds to sum and count, for every column x in [from, to), the value at x + offset of src when
// it lies within tolerance of centre[x]: one tap of the smoothing, across a whole row at once
// so that it vectorises (src and centre, only read, may be the same row).
DW_VECTOR_CLONES void SmoothTap(const float* __restrict src, const float* __restrict centre,
                                int64_t from, int64_t to, int64_t offset, float tolerance,
                                float* __restrict sum, float* __restrict count) {
  for (int64_t x = from; x < to; ++x) {
    const float v = src[x + offset];
    // 1 within tolerance, 0 beyond, made of least and largest: a comparison would keep the
    // compiler from vectorising (it may trap on floating point).
    const float near =
        std::min(1.0f, std::max(0.0f, (tolerance - std::abs(v - centre[x])) * 1e20f));
    sum[x] += near * v;
    count[x] += near;
  }
}

// One pass of SmoothWithin along rows (across) or columns (down), a row at a time.
void SmoothPass(SeparationMap& map, int radius, float tolerance, int threads, bool down) {
  const std::vector<float> in = map.separation;
  const int64_t w = map.width, h = map.height;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::vector<float> sum(static_cast<size_t>(w)), count(static_cast<size_t>(w));
      for (int64_t y = t; y < h; y += threads) {
        const float* centre = in.data() + y * w;
        std::fill(sum.begin(), sum.end(), 0.0f);
        std::fill(count.begin(), count.end(), 0.0f);
        for (int64_t d = -radius; d <= radius; ++d) {
          if (down) {
            if (y + d < 0 || y + d >= h) continue;
            SmoothTap(in.data() + (y + d) * w, centre, 0, w, 0, tolerance, sum.data(),
                      count.data());
          } else {
            SmoothTap(centre, centre, std::max<int64_t>(0, -d), std::min(w, w - d), d, tolerance,
                      sum.data(), count.data());
          }
        }
        float* out = map.separation.data() + y * w;
        for (int64_t x = 0; x < w; ++x) out[x] = sum[x] / count[x];
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
}

// The median of nine by a network of exchanges, without branches.
float MedianOfNine(float* p) {
  const auto sort2 = [](float& a, float& b) {
    const float low = std::min(a, b);
    b = std::max(a, b);
    a = low;
  };
  sort2(p[1], p[2]), sort2(p[4], p[5]), sort2(p[7], p[8]), sort2(p[0], p[1]);
  sort2(p[3], p[4]), sort2(p[6], p[7]), sort2(p[1], p[2]), sort2(p[4], p[5]);
  sort2(p[7], p[8]), sort2(p[0], p[3]), sort2(p[5], p[8]), sort2(p[4], p[7]);
  sort2(p[3], p[6]), sort2(p[1], p[4]), sort2(p[2], p[5]), sort2(p[4], p[7]);
  sort2(p[4], p[2]), sort2(p[6], p[4]), sort2(p[4], p[2]);
  return p[4];
}

}  // namespace

void FillUnmatched(SeparationMap& map, float limit) {
  for (uint32_t y = 0; y < map.height; ++y) {
    float* s = map.separation.data() + size_t{y} * map.width;
    const float* c = map.cost.data() + size_t{y} * map.width;
    uint32_t x = 0;
    while (x < map.width) {
      if (c[x] <= limit) {
        ++x;
        continue;
      }
      uint32_t end = x;
      while (end < map.width && c[end] > limit) ++end;
      const bool hasLeft = x > 0, hasRight = end < map.width;
      if (hasLeft || hasRight) {
        const float left = hasLeft ? s[x - 1] : s[end];
        const float right = hasRight ? s[end] : s[x - 1];
        std::fill(s + x, s + end, std::max(left, right));
      }
      x = end;
    }
  }
}

void MedianFilter(SeparationMap& map, int threads) {
  const std::vector<float> in = map.separation;
  const int64_t w = map.width, h = map.height;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      float v[9];
      for (int64_t y = t; y < h; y += threads) {
        const float* rows[3] = {in.data() + std::max<int64_t>(0, y - 1) * w, in.data() + y * w,
                                in.data() + std::min(h - 1, y + 1) * w};
        for (int64_t x = 0; x < w; ++x) {
          const int64_t left = std::max<int64_t>(0, x - 1), right = std::min(w - 1, x + 1);
          for (int r = 0; r < 3; ++r) {
            v[r * 3] = rows[r][left], v[r * 3 + 1] = rows[r][x], v[r * 3 + 2] = rows[r][right];
          }
          map.separation[static_cast<size_t>(y * w + x)] = MedianOfNine(v);
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
}

void SmoothWithin(SeparationMap& map, int radius, float tolerance, int threads) {
  SmoothPass(map, radius, tolerance, threads, false);
  SmoothPass(map, (radius + 1) / 2, tolerance, threads, true);
}

}  // namespace dw
