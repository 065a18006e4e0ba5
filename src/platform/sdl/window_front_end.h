// The front end for a desktop: one SDL2 window showing the screen, keyboard, mouse and sound.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/front_end.h"
#include "platform/sdl/presented_frame.h"

namespace dw {

// Whether a display answers (X11 or Wayland), without opening a window. When it does, SDL's
// video stays initialised for the window that opens next.
bool DisplayAnswers();

struct WindowOptions {
  // Where the screenshot key saves; empty: the folder the program was started in.
  std::string screenshotFolder;
  // The window's first size as a multiple of 640 x 480; 0: the largest that fits the desktop.
  int scale = 0;
  // For tests and measurements: every presented frame, read back.
  std::function<void(const PresentedFrame&)> onPresented;
  // For measurements: called right after each frame is presented, without reading it back.
  std::function<void()> afterPresent;
  // For tests: called when the program waits for input and the window shows the screen as it
  // stands, before the wait blocks.
  std::function<void()> beforeBlocking;
};

// Opens the window; nullptr with the reason in problem when it cannot. Destroying the front
// end closes it.
std::unique_ptr<FrontEnd> OpenWindowFrontEnd(std::string& problem);
std::unique_ptr<FrontEnd> OpenWindowFrontEnd(const WindowOptions& options, std::string& problem);

}  // namespace dw
