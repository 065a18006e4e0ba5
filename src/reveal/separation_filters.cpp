// The filters of a separation map, each over rows in parallel where it can be.
#include "reveal/separation_filters.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace dw {
namespace {

// One pass of SmoothWithin along rows (step 1) or columns (step width) of the map.
void SmoothPass(SeparationMap& map, int radius, float tolerance, int threads, bool down) {
  const std::vector<float> in = map.separation;
  const int64_t w = map.width, h = map.height;
  const int64_t lines = down ? w : h, length = down ? h : w;
  const int64_t step = down ? w : 1, across = down ? 1 : w;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (int64_t line = t; line < lines; line += threads) {
        const float* src = in.data() + line * across;
        float* dst = map.separation.data() + line * across;
        for (int64_t i = 0; i < length; ++i) {
          const float centre = src[i * step];
          float sum = 0;
          int count = 0;
          const int64_t from = std::max<int64_t>(0, i - radius);
          const int64_t to = std::min<int64_t>(length - 1, i + radius);
          for (int64_t j = from; j <= to; ++j) {
            const float v = src[j * step];
            const bool near = std::abs(v - centre) <= tolerance;
            sum += near ? v : 0;
            count += near;
          }
          dst[i * step] = sum / static_cast<float>(count);
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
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
        for (int64_t x = 0; x < w; ++x) {
          int n = 0;
          for (int64_t dy = -1; dy <= 1; ++dy) {
            const int64_t yy = std::clamp<int64_t>(y + dy, 0, h - 1);
            for (int64_t dx = -1; dx <= 1; ++dx) {
              v[n++] = in[size_t(yy * w + std::clamp<int64_t>(x + dx, 0, w - 1))];
            }
          }
          std::nth_element(v, v + 4, v + 9);
          map.separation[size_t(y * w + x)] = v[4];
        }
      }
    });
  }
  for (std::thread& w : workers) w.join();
}

void SmoothWithin(SeparationMap& map, int radius, float tolerance, int threads) {
  SmoothPass(map, radius, tolerance, threads, false);
  SmoothPass(map, radius, tolerance, threads, true);
}

}  // namespace dw
