// The mouse driver model: a virtual pointer in 640 x 200 units (8 a text cell), moved by the
// front end, placed by the program, and the button mask (bit 0 left, bit 1 right).
#pragma once

#include <cstdint>

#include "platform/video/screen_geometry.h"

namespace dw {

struct MouseDriver {
  bool installed = false;
  int x = 0, y = 0;
  uint16_t buttons = 0;
};

// Driver reset: pointer to the centre, buttons up; answers whether a driver is installed.
inline bool ResetMouseDriver(MouseDriver& mouse) {
  mouse.x = kMouseWidth / 2;
  mouse.y = kMouseHeight / 2;
  mouse.buttons = 0;
  return mouse.installed;
}

inline void SetMousePosition(MouseDriver& mouse, int x, int y) {
  mouse.x = x < 0 ? 0 : (x > kMouseWidth - 1 ? kMouseWidth - 1 : x);
  mouse.y = y < 0 ? 0 : (y > kMouseHeight - 1 ? kMouseHeight - 1 : y);
}

}  // namespace dw
