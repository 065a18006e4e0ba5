// What counts as moving the PC's mouse: the pointer's motion over the window while the window
// has the keyboard focus, where the user works. A pointer that crosses the window on its way
// elsewhere, or passes over it while another window is in use, moves nothing. The first place
// the pointer is seen after it comes in, or after the window gains the focus, only sets where
// its motion counts from: it may have moved unseen meanwhile (over other windows, or held by
// the desktop while it gave the focus), and the jump is no motion of the user's.
#pragma once

#include "platform/sdl/display_area.h"

namespace dw {

struct PointerMotion {
  bool focused = false;  // whether the window has the keyboard focus
  bool known = false;    // whether the pointer has been seen since it came in or the focus came
  int x = 0, y = 0;      // where it was last seen, in window coordinates
  VirtualPoint last;     // the same in the driver's units
};

// The pointer came into the window or left it.
inline void PointerCrossed(PointerMotion& motion) {
  motion.known = false;
}

inline void FocusChanged(PointerMotion& motion, bool focused) {
  motion.focused = focused;
  motion.known = false;
}

// The driver's motion, in its units, when the pointer is seen at window point (x, y) over the
// shown area; {0, 0} when it does not count.
VirtualPoint PointerSeen(PointerMotion& motion, const AreaRect& area, int x, int y);

// The area moved under the pointer, which itself did not move: its motion counts on from its
// place over the new area.
void AreaChanged(PointerMotion& motion, const AreaRect& area);

}  // namespace dw
