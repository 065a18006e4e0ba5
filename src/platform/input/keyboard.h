// The keyboard buffer of the emulated PC: key bytes as the keyboard service delivers them, an
// ordinary key as its character, an extended key as 0 followed by its scan code. Front ends fill
// it through the machine's HostKeyTyped and HostExtendedKeyTyped.
#pragma once

#include <cstdint>
#include <deque>

namespace dw {

struct KeyboardBuffer {
  std::deque<uint8_t> bytes;
};

}  // namespace dw
