// Colours of a changed row taken from the last frame: each chain of linked pixels keeps the
// colour most of its still members had, so that pixels whose links did not change keep theirs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "make/dot_fill.h"

namespace dw {

// Working memory of KeepChainColours, n values each.
template <typename Pixel>
struct ChainScratch {
  std::vector<int32_t> root, votes, movedVotes, size;
  std::vector<Pixel> candidate, moved;
  std::vector<uint8_t> seen;  // a steady member has voted
  void Reserve(int32_t n) {
    const size_t count = static_cast<size_t>(n);
    root.resize(count);
    votes.resize(count);
    movedVotes.resize(count);
    size.resize(count);
    candidate.resize(count);
    moved.resize(count);
    seen.resize(count);
  }
};

// Gives each chain of linked pixels the colour that most of its steady members (whose depth
// did not change, steady[x] 1) have in `colour` (the last frame's), or when it has none, most of
// all its members: a majority vote in one pass; same links as LinkSymmetric (rightToLeft) or
// LinkLeftToRight make them. Members that moved do not vote where steady ones do, so that a
// chain joined anew through a moving object keeps the colour of the larger still part.
// Where a point one eye cannot see has its two pixels (x and apart[x]; apart[x] -1 for most,
// apart null for none) on different chains of the same colour, as they are when the point was
// seen before, the smaller chain takes the last colour of a pixel drawn at random (`key`), so
// that the hidden point is not shown at its old depth.
template <typename Pixel>
void KeepChainColours(const int32_t* same, const int32_t* apart, int32_t n, bool rightToLeft,
                      const uint8_t* steady, uint64_t key, Pixel* colour,
                      ChainScratch<Pixel>& scratch) {
  int32_t* root = scratch.root.data();
  int32_t* votes = scratch.votes.data();
  int32_t* movedVotes = scratch.movedVotes.data();
  int32_t* size = scratch.size.data();
  Pixel* candidate = scratch.candidate.data();
  Pixel* moved = scratch.moved.data();
  uint8_t* seen = scratch.seen.data();
  if (rightToLeft) {
    for (int32_t x = n - 1; x >= 0; --x) root[x] = same[x] == x ? x : root[same[x]];
  } else {
    for (int32_t x = 0; x < n; ++x) root[x] = same[x] == x ? x : root[same[x]];
  }
  std::fill(scratch.votes.begin(), scratch.votes.end(), 0);
  std::fill(scratch.movedVotes.begin(), scratch.movedVotes.end(), 0);
  std::fill(scratch.size.begin(), scratch.size.end(), 0);
  std::fill(scratch.seen.begin(), scratch.seen.end(), 0);
  for (int32_t x = 0; x < n; ++x) {
    const int32_t r = root[x];
    const Pixel c = colour[x];
    ++size[r];
    int32_t& v = steady[x] != 0 ? votes[r] : movedVotes[r];
    Pixel& chosen = steady[x] != 0 ? candidate[r] : moved[r];
    seen[r] |= steady[x];
    if (v == 0) {
      chosen = c;
      v = 1;
    } else {
      v += chosen == c ? 1 : -1;
    }
  }
  for (int32_t x = 0; x < n; ++x) {
    if (seen[x] == 0) candidate[x] = moved[x];  // only roots' values are used
  }
  // Chains to part take a new colour: movedVotes[r] becomes -1 for them.
  if (apart != nullptr) {
    bool parting = false;
    for (int32_t x = 0; x < n; ++x) {
      if (apart[x] < 0) continue;
      const int32_t a = root[x], b = root[apart[x]];
      if (a == b || candidate[a] != candidate[b]) continue;
      movedVotes[size[a] <= size[b] ? a : b] = -1;
      parting = true;
    }
    for (int32_t x = 0; parting && x < n; ++x) {
      if (root[x] != x || movedVotes[x] != -1) continue;
      const uint32_t from = DotAt(key, static_cast<uint32_t>(x)) % static_cast<uint32_t>(n);
      candidate[x] = colour[from];
    }
  }
  for (int32_t x = 0; x < n; ++x) colour[x] = candidate[root[x]];
}

}  // namespace dw
