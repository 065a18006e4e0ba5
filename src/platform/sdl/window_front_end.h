// The front end for a desktop: one SDL2 window showing the screen, keyboard, mouse and sound.
#pragma once

#include <memory>
#include <string>

#include "platform/front_end.h"

namespace dw {

// Whether a display answers (X11 or Wayland), without opening a window.
bool DisplayAnswers();
// Opens the window; nullptr with the reason in problem when it cannot. Destroying the front
// end closes it.
std::unique_ptr<FrontEnd> OpenWindowFrontEnd(std::string& problem);

}  // namespace dw
