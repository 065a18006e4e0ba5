// The shown area's geometry, the window's first size and the pointer's mapping.
#include "platform/sdl/display_area.h"

#include <algorithm>

#include "platform/video/screen_geometry.h"

namespace dw {
namespace {

// Floor division, so that points left of or above the area map below zero evenly.
int FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

}  // namespace

AreaRect ShownArea(int outW, int outH) {
  AreaRect area;
  if (outW <= 0 || outH <= 0) return area;
  // 4:3: as wide as the drawable when that is not too tall, else as tall as it.
  if (static_cast<long long>(outW) * 3 <= static_cast<long long>(outH) * 4) {
    area.w = outW;
    area.h = static_cast<int>(static_cast<long long>(outW) * 3 / 4);
  } else {
    area.h = outH;
    area.w = static_cast<int>(static_cast<long long>(outH) * 4 / 3);
  }
  area.x = (outW - area.w) / 2;
  area.y = (outH - area.h) / 2;
  return area;
}

int WindowScale(int desktopW, int desktopH) {
  // A tenth of each side stays free: room for the title bar, the frame and a panel.
  const int roomW = desktopW - desktopW / 10;
  const int roomH = desktopH - desktopH / 10;
  return std::max(1, std::min(roomW / kScreenWidth, roomH / kScreenHeight));
}

VirtualPoint PointerToVirtual(const AreaRect& area, int x, int y) {
  if (area.w <= 0 || area.h <= 0) return {};
  return {FloorDiv(static_cast<long long>(x - area.x) * kMouseWidth, area.w),
          FloorDiv(static_cast<long long>(y - area.y) * kMouseHeight, area.h)};
}

}  // namespace dw
