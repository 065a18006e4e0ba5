// The mouse buttons as the program reads them. The program polls the driver for the buttons
// now down, as the PC's driver answered; a quick click whose press and release reach the window
// together would fall between two polls and be lost. So a release waits until the program has
// read the press at least once.
#pragma once

#include <cstdint>

namespace dw {

struct ButtonLatch {
  uint16_t down = 0;     // what the driver reports: bit 0 left, bit 1 right
  uint16_t unread = 0;   // pressed since the program last read the buttons
  uint16_t waiting = 0;  // released, but held down until the program has seen the press
};

// Each returns whether what the driver reports changed.
inline bool PressButton(ButtonLatch& latch, uint16_t bit) {
  latch.waiting &= static_cast<uint16_t>(~bit);
  latch.unread |= bit;
  const bool changed = (latch.down & bit) == 0;
  latch.down |= bit;
  return changed;
}

inline bool ReleaseButton(ButtonLatch& latch, uint16_t bit) {
  if (latch.unread & bit) {
    latch.waiting |= bit;
    return false;
  }
  const bool changed = (latch.down & bit) != 0;
  latch.down &= static_cast<uint16_t>(~bit);
  return changed;
}

// The releases whose press the program has read take effect.
inline bool ReleaseSeenButtons(ButtonLatch& latch) {
  const auto seen = static_cast<uint16_t>(latch.waiting & ~latch.unread);
  latch.waiting &= static_cast<uint16_t>(~seen);
  const bool changed = (latch.down & seen) != 0;
  latch.down &= static_cast<uint16_t>(~seen);
  return changed;
}

// The program is about to read the buttons as they now stand.
inline void ButtonsRead(ButtonLatch& latch) {
  latch.unread = 0;
}

}  // namespace dw
