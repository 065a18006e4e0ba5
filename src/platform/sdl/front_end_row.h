// The window in the launcher's table: --window, started where a display answers, tried when
// asked for even where none seems to.
#pragma once

#include "platform/front_end_entry.h"
#if DEPTHWEAVE_HAS_WINDOW
#include "platform/sdl/window_front_end.h"
#endif

namespace dw {

inline constexpr FrontEndEntry kWindowFrontEnd = {
    .name = "window",
    .flag = "--window",
    .flagHelp = "start it in a window",
    .built = DEPTHWEAVE_HAS_WINDOW != 0,
    .notBuilt = "this build has no window front end (SDL2 was not found)",
#if DEPTHWEAVE_HAS_WINDOW
    .canOpenHere = DisplayAnswers,
#endif
    .cannotOpen = "no display answers",
    .startsUnasked = "in a window where a display answers",
#if DEPTHWEAVE_HAS_WINDOW
    .open = static_cast<OpenFrontEndFunction>(OpenWindowFrontEnd),
#endif
};

}  // namespace dw
