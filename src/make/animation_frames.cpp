// Frame after frame: depth across the working rows, links, colours kept from the last frame
// where the links allow, and error diffusion that leaves unchanged rows and pixels alone. Rows
// are made on two threads; diffusion runs down the frame afterwards.
#include "make/animation_frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "make/dither.h"
#include "make/make_error.h"
#include "make/make_stereogram.h"
#include "make/pattern_image.h"

namespace dw {
namespace {

// The seed of frame `frame`'s dots when every frame has new ones.
uint64_t FrameSeed(uint64_t seed, uint64_t frame) {
  return RowKey(seed ^ 0xA0761D6478BD642Full, static_cast<uint32_t>(frame)) + frame;
}

void ChooseFrameDots(FrameMaker& m) {
  const MakeSettings& s = m.settings;
  const int k = s.oversample;
  m.dots.dots = s.dots;
  m.dots.density = static_cast<uint32_t>(s.density);
  m.dots.seed = s.seed;
  if (!s.pattern.empty()) {
    m.pattern = ReadPatternImage(s.pattern);
    m.dots.pattern = ChoosePatternPlacement(s, m.pattern, m.geometry, m.note);
  }
  m.dots.oversample = k;
  m.dots.width = m.width;
  m.dots.dotSize = static_cast<uint32_t>(std::max(s.dotSize, 1));
}

// Row y's working depth into w.depth; a bound on its steepest step, or kStepUnknown.
int64_t WorkingDepth(const FrameMaker& m, FrameRowWorker& w, uint32_t y, float white) {
  const float* row = m.mapRows.data() + size_t{y} * m.mapWidth;
  if (m.wholeWidening != 0) {
    ConvertDepth(row, m.mapWidth, white, m.settings.crossEyed, w.narrow.data());
    return WidenDepth(w.narrow.data(), m.mapWidth, m.wholeWidening, w.depth.data());
  }
  if (m.across.sources != m.across.targets) {
    ResampleAxis(m.across, row, w.wide.data(), w.prefix);
    row = w.wide.data();
  }
  ConvertDepth(row, static_cast<uint32_t>(m.n), white, m.settings.crossEyed, w.depth.data());
  return kStepUnknown;
}

// Colours row y from its links: new dots on the first frame (and every frame with fresh dots),
// the chains' colours of the last frame after that. Leaves the output grey or colour in out.
void ColourRow(FrameMaker& m, FrameRowWorker& w, uint32_t y, bool rightToLeft, uint8_t* out) {
  const int k = m.settings.oversample;
  const size_t at = size_t{y} * static_cast<size_t>(m.n);
  const bool rgb = m.frame.channels == 3;
  // A pattern's pixels follow from the links alone, so every frame draws it afresh: the same
  // depth gives the same row, and kept colours would tear the texture where the links moved.
  if (m.made == 0 || m.freshDots || m.dots.pattern.pattern != nullptr) {
    DotSource dots = m.dots;
    if (m.freshDots) dots.seed = FrameSeed(m.settings.seed, m.made);
    FillRow(dots, y, w.same.data(), m.n, rightToLeft, w.fill, out);
    if (m.freshDots || m.dots.pattern.pattern != nullptr) return;
    // The working colours FillRow gave, kept for the next frame.
    if (rgb) {
      std::copy_n(w.fill.colour.data(), m.n, m.colour.data() + at);
    } else {
      std::copy_n(k == 1 ? out : w.fill.grey.data(), m.n, m.grey.data() + at);
    }
    return;
  }
  int32_t* same = w.same.data();
  const uint8_t* steady = w.steady.data();
  const int32_t* apart = w.apart.data();
  const size_t pairs = w.apart.size();
  const uint64_t key = RowKey(FrameSeed(m.settings.seed, m.made), y);
  if (rgb) {
    uint32_t* colour = m.colour.data() + at;
    KeepChainColours(same, apart, pairs, m.n, rightToLeft, steady, key, colour, w.colourChains);
    ReduceWorkingRow(m.dots, colour, m.n, out);
  } else {
    uint8_t* grey = m.grey.data() + at;
    if (m.frame.oneBit) {
      KeepChainColours(same, apart, pairs, m.n, rightToLeft, steady, key, grey, w.bitChains);
    } else {
      KeepChainColours(same, apart, pairs, m.n, rightToLeft, steady, key, grey, w.greyChains);
    }
    ReduceWorkingRow(m.dots, grey, m.n, out);
  }
}

void MakeFrameRow(FrameMaker& m, FrameRowWorker& w, uint32_t y, float white) {
  if (m.made > 0 && !m.freshDots && m.mapRowSame[y] != 0 && white == m.lastWhite) {
    m.changed[y] = 0;  // the same depth makes the same row
    return;
  }
  const int64_t steepest = WorkingDepth(m, w, y, white);
  uint16_t* kept = m.depth.data() + size_t{y} * static_cast<size_t>(m.n);
  if (m.made > 0 && !m.freshDots && std::equal(kept, kept + m.n, w.depth.data())) {
    m.changed[y] = 0;
    return;
  }
  m.changed[y] = 1;
  const uint16_t* depth = w.depth.data();
  uint8_t* steady = w.steady.data();
  for (int32_t x = 0; x < m.n; ++x) {
    steady[x] = kept[x] == depth[x];
    kept[x] = depth[x];
  }
  const bool symmetric = m.settings.method == LinkMethod::Symmetric;
  const bool history = m.made > 0 && !m.freshDots;
  w.apart.clear();
  if (symmetric) {
    // A row no step of which rises as steeply as a line of sight hides nothing: asking for the
    // hidden points there would only take linking off its quick way.
    const uint32_t steepestStep =
        steepest >= 0 ? static_cast<uint32_t>(steepest) : SteepestStep(w.depth.data(), m.n);
    const bool gentle = (int64_t{steepestStep} << 16) < m.geometry.shadowSlope;
    LinkSymmetric(w.depth.data(), m.n, m.geometry, w.link, w.same.data(),
                  history && !gentle ? w.hidden.data() : nullptr, steepestStep);
    // The two pixels of each point hidden from one eye that were linked in the last frame,
    // kept apart; the others are no more alike than any two pixels.
    const uint8_t* hidden = w.hidden.data();
    const int32_t* lastLinks = m.links.data() + size_t{y} * static_cast<size_t>(m.n);
    for (int32_t x = 0; history && !gentle && x < m.n; ++x) {
      if (hidden[x] == 0) continue;
      const int32_t s = m.geometry.separation[w.depth[static_cast<size_t>(x)]];
      const int32_t left = x - s / 2, right = left + s;
      if (left < 0 || right >= m.n || lastLinks[left] != right) continue;
      w.apart.push_back(left);
      w.apart.push_back(right);
    }
  } else {
    LinkLeftToRight(w.depth.data(), m.n, m.geometry, w.same.data());
  }
  const size_t rowBytes = size_t{m.width} * static_cast<size_t>(m.frame.channels);
  uint8_t* out = m.dither ? m.averaged.data() + size_t{y} * m.width
                          : m.frame.pixels.data() + (size_t{m.guides.rows} + y) * rowBytes;
  ColourRow(m, w, y, symmetric, out);
  if (!m.freshDots) {
    std::copy_n(w.same.data(), m.n, m.links.data() + size_t{y} * static_cast<size_t>(m.n));
  }
}

// Error diffusion down the frame: unchanged rows keep their bits and pass on what they passed
// before; a changed row keeps the bits of pixels whose grey did not change.
void DiffuseFrame(FrameMaker& m) {
  const size_t stride = size_t{m.width} + 2;
  const std::vector<int32_t> none(stride, 0);
  for (uint32_t y = 0; y < m.height; ++y) {
    if (m.changed[y] == 0) continue;
    const int32_t* here = y == 0 ? none.data() : m.carried.data() + (y - 1) * stride;
    const uint8_t* grey = m.averaged.data() + size_t{y} * m.width;
    uint8_t* last = m.lastAveraged.data() + size_t{y} * m.width;
    uint8_t* bits = m.frame.pixels.data() + (size_t{m.guides.rows} + y) * m.width;
    const bool keep = m.made > 0 && !m.freshDots;
    DiffuseKeeping(grey, keep ? last : nullptr, m.width, y % 2 == 1, here,
                   m.carried.data() + y * stride, bits);
    std::copy_n(grey, m.width, last);
  }
}

// Each maker thread's working rows.
void SizeWorkers(FrameMaker& m, int channels, bool bits) {
  m.workers.resize(static_cast<size_t>(m.threads));
  for (FrameRowWorker& w : m.workers) {
    const size_t wide = static_cast<size_t>(m.n);
    w.prefix.resize(size_t{m.mapWidth} + 1);
    w.wide.resize(wide);
    w.narrow.resize(m.mapWidth);
    w.depth.resize(wide);
    w.link.Reserve(m.n);
    w.fill.grey.resize(channels == 1 ? wide : 0);
    w.fill.colour.resize(channels == 3 ? wide : 0);
    w.same.resize(wide);
    w.apart.reserve(wide);
    w.hidden.resize(wide);
    if (channels == 3) {
      w.colourChains.Reserve(m.n, m.geometry.separation[0]);
    } else {
      w.greyChains.Reserve(bits ? 0 : m.n, m.geometry.separation[0]);
      w.bitChains.Reserve(bits ? m.n : 0, m.geometry.separation[0]);
    }
    w.steady.resize(wide);
  }
}

}  // namespace

void StartFrames(FrameMaker& m, const MakeSettings& settings, bool freshDots, int threads,
                 uint32_t mapWidth, uint32_t mapHeight) {
  m.settings = settings;
  m.freshDots = freshDots;
  m.threads = std::clamp(threads, 1, 2);
  m.mapWidth = mapWidth;
  m.mapHeight = mapHeight;
  MakeSettings sized = settings;
  if (sized.fitHeight != 0 && settings.guides) {
    const uint32_t guideRows = GuideRows(settings.dpi);
    if (sized.fitHeight <= guideRows) throw MakeError("the paper leaves no room for the guides");
    sized.fitHeight -= guideRows;
  }
  ChooseOutputSize(sized, mapWidth, mapHeight, m.width, m.height);
  const int k = settings.oversample;
  m.n = static_cast<int32_t>(m.width) * k;
  m.geometry = MakeLinkGeometry(settings.eyeSeparation * settings.dpi * k, settings.depthOfField);
  ChooseFrameDots(m);
  const int channels = OutputChannels(m.dots);
  if (settings.guides) {
    m.guides =
        MakeGuideBand(m.width, settings.dpi, static_cast<double>(m.geometry.separation[0]) / k);
  }
  const bool bits =
      channels == 1 && m.dots.pattern.pattern == nullptr && settings.dots != DotKind::Grey;
  m.dither = bits && k > 1;
  PrepareAxis(m.across, mapWidth, static_cast<uint32_t>(m.n));
  const uint32_t working = static_cast<uint32_t>(m.n);
  const bool whole = working > mapWidth && working % mapWidth == 0 &&
                     working / mapWidth <= static_cast<uint32_t>(kMaxOversample);
  m.wholeWidening = whole ? working / mapWidth : 0;

  const size_t cells = size_t{m.height} * static_cast<size_t>(m.n);
  m.mapRows.assign(size_t{m.height} * mapWidth, 0);
  m.mapRowSame.assign(m.height, 0);
  m.depth.assign(cells, 0);
  m.links.assign(freshDots ? 0 : cells, 0);
  if (channels == 3) {
    m.colour.assign(cells, 0);
  } else {
    m.grey.assign(cells, 0);
  }
  if (m.dither) {
    m.averaged.assign(size_t{m.height} * m.width, 0);
    m.lastAveraged.assign(size_t{m.height} * m.width, 0);
    m.carried.assign(size_t{m.height} * (size_t{m.width} + 2), 0);
  }
  m.changed.assign(m.height, 1);
  m.frame.width = m.width;
  m.frame.height = m.height + m.guides.rows;
  m.frame.channels = channels;
  m.frame.oneBit = bits;
  const size_t rowBytes = size_t{m.width} * static_cast<size_t>(channels);
  m.frame.pixels.assign(rowBytes * m.frame.height, 0);
  for (uint32_t y = 0; y < m.guides.rows; ++y) {
    uint8_t* row = m.frame.pixels.data() + y * rowBytes;
    DrawGuideRow(m.guides, y, channels, row);
    if (bits) {
      for (size_t x = 0; x < rowBytes; ++x) row[x] = row[x] >= 128 ? 255 : 0;
    }
  }
  SizeWorkers(m, channels, bits);
  m.made = 0;
}

void PutMapRow(FrameMaker& m, uint32_t y, const float* row) {
  float* to = m.mapRows.data() + size_t{y} * m.mapWidth;
  m.mapRowSame[y] = std::equal(row, row + m.mapWidth, to) ? 1 : 0;
  std::copy(row, row + m.mapWidth, to);
}

void MakeFrame(FrameMaker& m, float white) {
  const auto rows = [&m, white](uint32_t first, FrameRowWorker& w) {
    for (uint32_t y = first; y < m.height; y += static_cast<uint32_t>(m.threads)) {
      MakeFrameRow(m, w, y, white);
    }
  };
  if (m.threads > 1 && m.height > 1) {
    std::thread other;
    try {
      other = std::thread(rows, 1u, std::ref(m.workers[1]));
    } catch (const std::system_error&) {
      // No second thread: this one makes every row.
      for (uint32_t y = 1; y < m.height; y += 2) MakeFrameRow(m, m.workers[0], y, white);
    }
    rows(0, m.workers[0]);
    if (other.joinable()) other.join();
  } else {
    for (uint32_t y = 0; y < m.height; ++y) MakeFrameRow(m, m.workers[0], y, white);
  }
  if (m.dither) DiffuseFrame(m);
  m.lastWhite = white;
  ++m.made;
}

namespace {

// One direction of DiffuseKeeping (Step 1: left to right, -1: right to left); keep: whether a
// pixel whose grey did not change keeps its bit. Errors are in sixteenths, as Ditherer's.
template <int Step, bool Keep>
void Diffuse(const uint8_t* grey, const uint8_t* lastGrey, int32_t w, const int32_t* here,
             int32_t* below, uint8_t* bits) {
  int32_t ahead = 0, behind = 0, under = 0;
  const int32_t first = Step > 0 ? 0 : w - 1;
  for (int32_t i = 0, x = first; i < w; ++i, x += Step) {
    const int32_t wanted = grey[x] * 16 + here[x] + ahead;
    bool white = wanted >= 128 * 16;
    int32_t error;
    if (Keep && lastGrey[x] == grey[x]) {
      white = bits[x] != 0;
      error = std::clamp((wanted - (white ? 255 * 16 : 0)) / 16, -128, 128);
    } else {
      error = (wanted - (white ? 255 * 16 : 0)) / 16;
    }
    bits[x] = white ? 255 : 0;
    ahead = error * 7;
    below[x - Step] = behind + error * 3;
    behind = under + error * 5;
    under = error;
  }
  const int32_t next = Step > 0 ? w : -1;
  below[next - Step] = behind;
  below[next] = under;
}

}  // namespace

void DiffuseKeeping(const uint8_t* grey, const uint8_t* lastGrey, uint32_t width, bool reverse,
                    const int32_t* here, int32_t* below, uint8_t* bits) {
  const int32_t w = static_cast<int32_t>(width);
  here += 1;
  below += 1;
  if (reverse) {
    if (lastGrey != nullptr) return Diffuse<-1, true>(grey, lastGrey, w, here, below, bits);
    return Diffuse<-1, false>(grey, lastGrey, w, here, below, bits);
  }
  if (lastGrey != nullptr) return Diffuse<1, true>(grey, lastGrey, w, here, below, bits);
  Diffuse<1, false>(grey, lastGrey, w, here, below, bits);
}

}  // namespace dw
