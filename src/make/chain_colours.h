// Colours of a changed row taken from the last frame: each chain of linked pixels keeps the
// colour most of its still members had, so that pixels whose links did not change keep theirs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "make/dot_fill.h"

namespace dw {

// Tallies of a chain's colours that merge along its links. A majority vote of any colours:
// `votes` copies of `candidate` left once members of different colours cancel in pairs.
template <typename Pixel>
struct MajorityTally {
  int32_t votes = 0;
  Pixel candidate{};
  void Add(Pixel colour, int32_t count) {
    if (count == 0) return;
    if (votes == 0) {
      votes = count;
      candidate = colour;
    } else if (candidate == colour) {
      votes += count;
    } else if (votes >= count) {
      votes -= count;
    } else {
      votes = count - votes;
      candidate = colour;
    }
  }
  void Merge(const MajorityTally& other) { Add(other.candidate, other.votes); }
  Pixel Winner(Pixel) const { return candidate; }
};

// Black (0) and white (255) alone: white members less black ones, a tie going to `tie`.
struct BalanceTally {
  int32_t balance = 0;
  void Add(uint8_t colour, int32_t) { balance += colour != 0 ? 1 : -1; }
  void Merge(const BalanceTally& other) { balance += other.balance; }
  uint8_t Winner(uint8_t tie) const { return balance > 0 ? 255 : balance < 0 ? 0 : tie; }
};

// A chain's tallies so far: of its steady members and of its moved ones, and how many of each.
template <typename Tally>
struct ChainVote {
  Tally steady, moved;
  int32_t steadyCount = 0, movedCount = 0;
};

// Working memory of KeepChainColours: n values, and a ring of tallies as long as a link.
template <typename Pixel, typename Tally>
struct ChainScratch {
  std::vector<ChainVote<Tally>> ring;
  std::vector<Pixel> chosen;
  std::vector<int32_t> size;
  void Reserve(int32_t n, int32_t longestLink) {
    size_t ringSize = 1;
    while (ringSize <= static_cast<size_t>(std::max(longestLink, 1))) ringSize *= 2;
    ring.assign(ringSize, ChainVote<Tally>{});
    chosen.resize(static_cast<size_t>(n));
    size.resize(static_cast<size_t>(n));
  }
};

// Gives each chain of linked pixels the colour that most of its steady members (whose depth
// did not change, steady[x] 1) have in `colour` (the last frame's), or when it has none, most of
// all its members; same links as LinkSymmetric (rightToLeft) or LinkLeftToRight make them, none
// longer than the ring. Members that moved do not vote where steady ones do, so that a chain
// joined anew through a moving object keeps the colour of the larger still part.
// Where a point one eye cannot see has its two pixels (apart holds them in pairs, apartCount
// values) on different chains of the same colour, as they are when the point was seen before,
// the chain with fewer still members takes the last colour of a pixel drawn at random (`key`),
// so that the hidden point is not shown at its old depth.
template <typename Pixel, typename Tally>
void KeepChainColours(const int32_t* same, const int32_t* apart, size_t apartCount, int32_t n,
                      bool rightToLeft, const uint8_t* steady, uint64_t key, Pixel* colour,
                      ChainScratch<Pixel, Tally>& scratch) {
  ChainVote<Tally>* ring = scratch.ring.data();
  const int32_t mask = static_cast<int32_t>(scratch.ring.size()) - 1;
  Pixel* chosen = scratch.chosen.data();
  int32_t* size = scratch.size.data();
  // Each member's vote, handed along its link (right when rightToLeft): a pixel's tally is
  // complete when it is reached, since every link to it comes from a pixel met before.
  const int32_t first = rightToLeft ? 0 : n - 1, step = rightToLeft ? 1 : -1;
  for (int32_t i = 0, x = first; i < n; ++i, x += step) {
    ChainVote<Tally>& v = ring[x & mask];
    if (steady[x] != 0) {
      v.steady.Add(colour[x], 1);
      ++v.steadyCount;
    } else {
      v.moved.Add(colour[x], 1);
      ++v.movedCount;
    }
    const int32_t t = same[x];
    if (t == x) {
      chosen[x] = v.steadyCount > 0 ? v.steady.Winner(colour[x]) : v.moved.Winner(colour[x]);
      // What parting the chain would change: its still members first, then all of them.
      size[x] = v.steadyCount * 4 + std::min(v.movedCount, 3);
    } else {
      ChainVote<Tally>& to = ring[t & mask];
      to.steady.Merge(v.steady);
      to.moved.Merge(v.moved);
      to.steadyCount += v.steadyCount;
      to.movedCount += v.movedCount;
    }
    v = ChainVote<Tally>{};
  }
  // Hidden points' pixels on chains of one colour: the chain with fewer still members parts.
  const auto root = [same](int32_t x) {
    while (same[x] != x) x = same[x];
    return x;
  };
  for (size_t i = 0; i + 1 < apartCount; i += 2) {
    const int32_t a = root(apart[i]), b = root(apart[i + 1]);
    if (a == b || chosen[a] != chosen[b]) continue;
    const int32_t part = size[a] <= size[b] ? a : b;
    const uint32_t from = DotAt(key, static_cast<uint32_t>(part)) % static_cast<uint32_t>(n);
    chosen[part] = colour[from];
    size[part] = -1;  // parted: should it meet another chain of its colour, it parts again
  }
  // Each chain's colour from its root down its links.
  for (int32_t i = 0, x = n - 1 - first; i < n; ++i, x -= step) {
    const int32_t t = same[x];
    colour[x] = t == x ? chosen[x] : colour[t];
  }
}

}  // namespace dw
