// The keyboard buffer of the emulated PC: key bytes as the keyboard service delivers them, an
// ordinary key as its character, an extended key as 0 followed by its scan code.
#pragma once

#include <cstdint>
#include <deque>

namespace dw {

struct KeyboardBuffer {
  std::deque<uint8_t> bytes;
};

inline void PushKey(KeyboardBuffer& kb, uint8_t character) {
  kb.bytes.push_back(character);
}
inline void PushExtendedKey(KeyboardBuffer& kb, uint8_t scanCode) {
  kb.bytes.push_back(0);
  kb.bytes.push_back(scanCode);
}

}  // namespace dw
