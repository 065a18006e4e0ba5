// The stereogram dots' random generator: our own, small and fixed-seeded, so that the first
// picture after start-up gets the same dots on every machine and compiler. Bounded draws are
// unbiased (rejection of the short last interval).
#pragma once

#include <cstdint>

namespace dw {

struct RandomGenerator {
  // PCG32 (XSH RR) state and stream; the fixed start is part of the file-to-dots contract.
  uint64_t state = 0x853C49E6748FEA9Bull;
  uint64_t increment = 0xDA3E39CB94B95BDBull;
};

inline uint32_t NextRandom32(RandomGenerator& rng) {
  uint64_t old = rng.state;
  rng.state = old * 6364136223846793005ull + rng.increment;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// A whole number 0 <= r < n with even odds; n >= 1.
inline uint32_t Random(RandomGenerator& rng, uint32_t n) {
  if ((n & (n - 1)) == 0) return NextRandom32(rng) & (n - 1);  // powers of two: low bits
  uint32_t threshold = (0u - n) % n;
  for (;;) {
    uint32_t r = NextRandom32(rng);
    if (r >= threshold) return r % n;
  }
}

}  // namespace dw
