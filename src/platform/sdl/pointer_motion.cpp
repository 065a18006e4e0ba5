// The pointer's motion over the window as the PC's mouse motion.
#include "platform/sdl/pointer_motion.h"

namespace dw {

VirtualPoint PointerSeen(PointerMotion& motion, const AreaRect& area, int x, int y) {
  const VirtualPoint now = PointerToVirtual(area, x, y);
  const bool counts = motion.focused && motion.known;
  const VirtualPoint moved{now.x - motion.last.x, now.y - motion.last.y};
  motion.x = x;
  motion.y = y;
  motion.last = now;
  motion.known = true;
  return counts ? moved : VirtualPoint{};
}

void AreaChanged(PointerMotion& motion, const AreaRect& area) {
  motion.last = PointerToVirtual(area, motion.x, motion.y);
}

}  // namespace dw
