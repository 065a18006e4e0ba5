// The rows a depth picture decodes into: 512 depth levels each, whatever the repeat factors.
#pragma once

#include <array>
#include <cstdint>

namespace dw {

inline constexpr int kRowSamples = 512;

using DepthRow = std::array<uint8_t, kRowSamples>;  // depth levels 0..63, inversion applied

}  // namespace dw
