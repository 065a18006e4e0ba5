// Area averaging and bilinear interpolation, across each row and down the map.
#include "make/depth_resampler.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "make/link_geometry.h"
#include "make/make_settings.h"

namespace dw {

void PrepareAxis(AxisResampler& axis, uint32_t sources, uint32_t targets) {
  axis.sources = sources;
  axis.targets = targets;
  axis.average = targets < sources;
  axis.first.clear();
  axis.fraction.clear();
  if (axis.average) return;
  axis.first.resize(targets);
  axis.fraction.resize(targets);
  const double scale = static_cast<double>(sources) / targets;
  for (uint32_t i = 0; i < targets; ++i) {
    // The centre of target i, in source samples; clamped at both ends.
    double at = (i + 0.5) * scale - 0.5;
    at = std::clamp(at, 0.0, static_cast<double>(sources - 1));
    uint32_t low = static_cast<uint32_t>(at);
    if (low + 1 >= sources) low = sources >= 2 ? sources - 2 : 0;
    axis.first[i] = low;
    axis.fraction[i] = sources >= 2 ? static_cast<float>(at - low) : 0.0f;
  }
}

void ResampleAxis(const AxisResampler& axis, const float* in, float* out,
                  std::vector<double>& prefixMemory) {
  if (axis.sources == axis.targets) {
    std::copy(in, in + axis.targets, out);
    return;
  }
  if (!axis.average) {
    const uint32_t* first = axis.first.data();
    const float* fraction = axis.fraction.data();
    const float* last = in + axis.sources - 1;
    for (uint32_t i = 0; i < axis.targets; ++i) {
      const float* p = in + first[i];
      const float next = p < last ? p[1] : p[0];
      out[i] = p[0] + fraction[i] * (next - p[0]);
    }
    return;
  }
  // Area: the integral of the row (a step function) between the edges of each target cell.
  prefixMemory.resize(size_t{axis.sources} + 1);
  double* prefix = prefixMemory.data();
  prefix[0] = 0;
  for (uint32_t s = 0; s < axis.sources; ++s) prefix[s + 1] = prefix[s] + in[s];
  const uint64_t sources = axis.sources, targets = axis.targets;
  const auto integral = [&](uint64_t edge) {  // edge in units of 1 / targets source samples
    const uint64_t whole = edge / targets;
    const double part = static_cast<double>(edge % targets) / targets;
    return prefix[whole] + (part > 0 ? part * in[whole] : 0.0);
  };
  double below = 0;
  for (uint64_t t = 0; t < targets; ++t) {
    const double above = integral((t + 1) * sources);
    out[t] = static_cast<float>((above - below) * targets / sources);
    below = above;
  }
}

void StartDepthResampler(DepthResampler& r, uint32_t sourceWidth, uint32_t sourceHeight,
                         uint32_t targetHeight) {
  r.sourceWidth = sourceWidth;
  r.sourceHeight = sourceHeight;
  r.targetHeight = targetHeight;
  r.rowsIn = r.rowsOut = 0;
  r.pending = false;
  r.current.assign(sourceWidth, 0.0f);
  r.previous.assign(sourceWidth, 0.0f);
  r.mixed.assign(sourceWidth, 0.0f);
  r.carry.assign(targetHeight < sourceHeight ? sourceWidth : 0, 0.0f);
}

void ConvertDepth(const float* values, uint32_t count, float white, bool invert, uint16_t* out) {
  const float scale = kDepthNear / white;
  const float top = kDepthNear + 0.49f;
  // 65535 - d is d with all 16 bits flipped.
  const int32_t flip = invert ? static_cast<int32_t>(kDepthNear) : 0;
  uint32_t x = 0;
#if defined(__SSE2__)
  // Eight at a time. Compilers pack 32-bit values into 16 bits slowly without SSE4.1's
  // unsigned pack; lowered by 32768 first, they fit the signed pack, and flipping the top bit
  // raises them again.
  const __m128 scales = _mm_set1_ps(scale), half = _mm_set1_ps(0.5f);
  const __m128 zero = _mm_setzero_ps(), tops = _mm_set1_ps(top);
  const __m128i lower = _mm_set1_epi32(32768);
  const __m128i raise = _mm_set1_epi16(static_cast<int16_t>(0x8000 ^ flip));
  for (; x + 8 <= count; x += 8) {
    const auto convert = [&](const float* v) {
      const __m128 scaled = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(v), scales), half);
      const __m128 clamped = _mm_min_ps(_mm_max_ps(scaled, zero), tops);
      // Truncation rounds down while the values are not negative, as in the loop below.
      return _mm_sub_epi32(_mm_cvttps_epi32(clamped), lower);
    };
    const __m128i packed = _mm_packs_epi32(convert(values + x), convert(values + x + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_xor_si128(packed, raise));
  }
#endif
  for (; x < count; ++x) {
    const float v = std::min(std::max(values[x] * scale + 0.5f, 0.0f), top);
    out[x] = static_cast<uint16_t>(static_cast<int32_t>(v) ^ flip);
  }
}

namespace {

#if defined(__SSE2__)
// Four sources j .. j + 3, none at an end, widened four times at once by the rule of
// WidenDepthBy below: sixteen targets, each source's four side by side.
inline void WidenFourTimesFourAtOnce(const uint16_t* narrow, uint32_t j, uint16_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const auto load = [&](uint32_t at) {  // narrow[at .. at + 3] as 32-bit lanes
    const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(narrow + at));
    return _mm_unpacklo_epi16(four, zero);
  };
  const __m128i here = load(j);
  const __m128i down = _mm_sub_epi32(here, load(j - 1)), up = _mm_sub_epi32(load(j + 1), here);
  const __m128i four = _mm_set1_epi32(4);
  const auto thrice = [](__m128i v) { return _mm_add_epi32(v, _mm_slli_epi32(v, 1)); };
  // here + floor((w d + 4) / 8), w = -3 and -1 towards the source before, 1 and 3 after.
  const auto target = [&](__m128i numerator) {
    return _mm_add_epi32(here, _mm_srai_epi32(numerator, 3));
  };
  const __m128i t0 = target(_mm_sub_epi32(four, thrice(down)));
  const __m128i t1 = target(_mm_sub_epi32(four, down));
  const __m128i t2 = target(_mm_add_epi32(up, four));
  const __m128i t3 = target(_mm_add_epi32(thrice(up), four));
  // From one target of four sources a vector to four targets of one source a vector.
  const __m128i low01 = _mm_unpacklo_epi32(t0, t1), low23 = _mm_unpacklo_epi32(t2, t3);
  const __m128i high01 = _mm_unpackhi_epi32(t0, t1), high23 = _mm_unpackhi_epi32(t2, t3);
  const __m128i s0 = _mm_unpacklo_epi64(low01, low23), s1 = _mm_unpackhi_epi64(low01, low23);
  const __m128i s2 = _mm_unpacklo_epi64(high01, high23), s3 = _mm_unpackhi_epi64(high01, high23);
  // 0..65535 into 16 bits through the signed pack: lowered by 32768, then the top bit flipped.
  const __m128i lower = _mm_set1_epi32(32768), raise = _mm_set1_epi16(-32768);
  const auto pack = [&](__m128i a, __m128i b) {
    return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(a, lower), _mm_sub_epi32(b, lower)), raise);
  };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t{j} * 4), pack(s0, s1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t{j} * 4 + 8), pack(s2, s3));
}
#endif

// K targets per source (K 0: k of them, k not known in advance), half interpolated towards the
// source before, half towards the one after, in whole numbers: target m of a source with the
// step d towards its neighbour is here + (2m + 1 - K) d / 2K, rounded half up.
template <uint32_t K>
void WidenDepthBy(const uint16_t* narrow, uint32_t sources, uint32_t k, uint16_t* out) {
  const int32_t factor = static_cast<int32_t>(K > 0 ? K : k);
  int32_t weight[kMaxOversample];
  for (int32_t m = 0; m < factor; ++m) weight[m] = 2 * m + 1 - factor;
  // Rounded division by 2K: floor((w d + K) / 2K). A power of two shifts (arithmetic shifts
  // round down); otherwise the numerator is lifted to be positive, divided and lowered again.
  constexpr bool kShift = K > 0 && (K & (K - 1)) == 0;
  const int32_t shift = kShift ? std::countr_zero(2 * K) : 0;
  const uint32_t divisor = static_cast<uint32_t>(2 * factor);
  const int32_t lift = 1 << 22;  // beyond any |w d + K| < 16 x 65536 + 16
  const uint32_t lifted = static_cast<uint32_t>(lift) * divisor;
  const auto rounded = [&](int32_t numerator) -> int32_t {
    if constexpr (kShift) {
      return numerator >> shift;
    } else {
      return static_cast<int32_t>((static_cast<uint32_t>(numerator) + lifted) / divisor) - lift;
    }
  };
  const int32_t half = factor / 2;
  const auto widen = [&](uint32_t j, int32_t before, int32_t here, int32_t after) {
    const int32_t down = here - before, up = after - here;
    uint16_t* o = out + size_t{j} * static_cast<uint32_t>(factor);
    for (int32_t m = 0; m < half; ++m) {
      o[m] = static_cast<uint16_t>(here + rounded(weight[m] * down + factor));
    }
    for (int32_t m = half; m < factor; ++m) {
      o[m] = static_cast<uint16_t>(here + rounded(weight[m] * up + factor));
    }
  };
  // The ends have no neighbour beyond them: they count as their own.
  const uint32_t last = sources - 1;
  if (last == 0) return widen(0, narrow[0], narrow[0], narrow[0]);
  widen(0, narrow[0], narrow[0], narrow[1]);
  uint32_t j = 1;
#if defined(__SSE2__)
  if constexpr (K == 4) {
    for (; j + 4 <= last; j += 4) WidenFourTimesFourAtOnce(narrow, j, out);
  }
#endif
  int32_t before = narrow[j - 1], here = narrow[j];
  for (; j < last; ++j) {
    const int32_t after = narrow[j + 1];
    widen(j, before, here, after);
    before = here;
    here = after;
  }
  widen(last, before, here, here);
}

}  // namespace

uint32_t WidenDepth(const uint16_t* narrow, uint32_t sources, uint32_t k, uint16_t* out) {
  switch (k) {
    case 2:
      WidenDepthBy<2>(narrow, sources, k, out);
      break;
    case 4:
      WidenDepthBy<4>(narrow, sources, k, out);
      break;
    case 8:
      WidenDepthBy<8>(narrow, sources, k, out);
      break;
    case 16:
      WidenDepthBy<16>(narrow, sources, k, out);
      break;
    default:
      WidenDepthBy<0>(narrow, sources, k, out);
      break;
  }
  // Neighbouring targets lie d / k apart before rounding, d the step between the two sources
  // they lie between (or half way across one, (down + up) / 2k, no more); rounding each adds
  // less than one.
  uint32_t steepest = 0;
  for (uint32_t j = 1; j < sources; ++j) {
    const int32_t step = narrow[j] - narrow[j - 1];
    steepest = std::max(steepest, static_cast<uint32_t>(step < 0 ? -step : step));
  }
  return steepest / k + 1;
}

namespace {

// The source position of a target row's centre, bilinear down the map.
double CentreOf(const DepthResampler& r, uint32_t target) {
  return (target + 0.5) * r.sourceHeight / r.targetHeight - 0.5;
}

}  // namespace

void AddDepthRow(DepthResampler& r, const float* row) {
  if (r.rowsIn >= r.sourceHeight) return;
  r.previous.swap(r.current);
  std::copy(row, row + r.sourceWidth, r.current.begin());
  const uint64_t source = r.rowsIn++;
  if (source == 0) r.previous = r.current;
  if (r.targetHeight == r.sourceHeight) {
    r.pending = true;
    return;
  }
  if (r.targetHeight > r.sourceHeight) return;  // interpolated as rows are taken
  // Area: source row s spans [s Ht, (s + 1) Ht) and target row t spans [t Hs, (t + 1) Hs).
  const uint64_t hs = r.sourceHeight, ht = r.targetHeight;
  const uint64_t low = source * ht, high = low + ht;
  const uint64_t end = (r.rowsOut + 1) * hs;  // end of the target row being averaged
  const float here = static_cast<float>(std::min(high, end) - low) / hs;
  for (uint32_t x = 0; x < r.sourceWidth; ++x) r.mixed[x] += here * r.current[x];
  if (high >= end) {
    const float next = static_cast<float>(high - end) / hs;
    for (uint32_t x = 0; x < r.sourceWidth; ++x) r.carry[x] = next * r.current[x];
    r.pending = true;
  }
}

const float* TakeDepthRow(DepthResampler& r) {
  if (r.rowsOut >= r.targetHeight) return nullptr;
  if (r.targetHeight == r.sourceHeight) {
    if (!r.pending) return nullptr;
    r.pending = false;
    ++r.rowsOut;
    return r.current.data();
  }
  if (r.targetHeight < r.sourceHeight) {
    if (!r.pending) return nullptr;
    r.pending = false;
    // The finished row moves out of the way of the next one's sums.
    r.previous.swap(r.mixed);
    r.mixed.swap(r.carry);
    std::fill(r.carry.begin(), r.carry.end(), 0.0f);
    ++r.rowsOut;
    return r.previous.data();
  }
  if (r.rowsIn == 0) return nullptr;
  // Bilinear: the target row lies between source rows rowsIn - 2 and rowsIn - 1, or beyond
  // the last when all are in.
  const double newest = r.rowsIn - 1.0;
  double at = CentreOf(r, r.rowsOut);
  if (at > newest && r.rowsIn < r.sourceHeight) return nullptr;
  float f = 1;
  if (r.rowsIn >= 2 && at < newest) f = static_cast<float>(std::max(0.0, at - (newest - 1)));
  for (uint32_t x = 0; x < r.sourceWidth; ++x) {
    r.mixed[x] = r.previous[x] + f * (r.current[x] - r.previous[x]);
  }
  ++r.rowsOut;
  return r.mixed.data();
}

}  // namespace dw
