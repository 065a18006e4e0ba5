// Where the screen goes in the window: one centred 4:3 area, the same for text and graphics
// mode, black around it; the window's first size; and the pointer's place in the mouse driver's
// virtual units, spread over that area.
#pragma once

namespace dw {

struct AreaRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The largest 4:3 rectangle centred in an outW x outH drawable.
AreaRect ShownArea(int outW, int outH);

// The largest whole multiple of 640 x 480 that leaves some of a usable desktop of
// desktopW x desktopH free for the window's frame and the desktop's panels; at least 1.
int WindowScale(int desktopW, int desktopH);

struct VirtualPoint {
  int x = 0, y = 0;
};

// The mouse driver's virtual position (640 x 200 over the area) of the window point (x, y);
// outside the area it goes on past the edges, so that motion there still counts.
VirtualPoint PointerToVirtual(const AreaRect& area, int x, int y);

}  // namespace dw
