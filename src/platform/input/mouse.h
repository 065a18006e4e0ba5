// The mouse driver model: a virtual pointer in 640 x 200 units (8 a text cell), moved by the
// front end, placed by the program, and the button mask (bit 0 left, bit 1 right).
#pragma once

#include <cstdint>

namespace dw {

struct MouseDriver {
  bool installed = false;
  int x = 0, y = 0;
  uint16_t buttons = 0;
};

// Driver reset: pointer to the centre, buttons up; answers whether a driver is installed.
inline bool ResetMouseDriver(MouseDriver& mouse) {
  mouse.x = 320;
  mouse.y = 100;
  mouse.buttons = 0;
  return mouse.installed;
}

inline void SetMousePosition(MouseDriver& mouse, int x, int y) {
  mouse.x = x < 0 ? 0 : (x > 639 ? 639 : x);
  mouse.y = y < 0 ? 0 : (y > 199 ? 199 : y);
}

}  // namespace dw
