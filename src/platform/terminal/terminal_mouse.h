// The mouse in a terminal: whether the terminal answers for xterm mouse reporting (asked once at
// start: the mode queries, then the device attributes, whose answer every terminal gives and so
// ends the wait), and the reports it sends turned into the driver's relative motion and buttons.
#pragma once

#include <cstdint>

#include "platform/terminal/input_parser.h"

namespace dw {

// Asks whether any-motion tracking (1003) and its SGR encoding (1006) are known, then for the
// secondary and the primary device attributes.
inline constexpr const char* kMouseQueries = "\x1b[?1003$p\x1b[?1006$p\x1b[>c\x1b[c";

struct MouseAnswers {
  bool primary = false;    // the last answer came: nothing more will
  bool secondary = false;  // the terminal names its type, as emulators that report mice do
  int motionMode = -1;     // the answer for mode 1003: 0 not known, 1..4 known; -1 none
};

// Notes input that answers the queries; false for anything else (a key typed meanwhile).
bool NoteMouseAnswer(MouseAnswers& answers, const TerminalInput& input);
// Whether the answers show that the terminal reports the mouse. Terminals that do not answer
// the mode query decide by whether they answered the secondary query; the Linux console answers
// neither.
bool TerminalReportsMouse(const MouseAnswers& answers);

// The pointer as the terminal last reported it, and the buttons down. The program polls the
// mouse, so a quick click whose press and release come between two of its looks would go
// unseen: such a press is kept down until the program has looked once.
struct MouseTracker {
  int col = 0, row = 0;        // 1-based; 0 before the first report
  uint16_t buttons = 0;        // bit 0 left, bit 1 right, as the terminal reports them
  uint16_t unseenPresses = 0;  // pressed since the program last looked
  bool looked = true;          // the program has looked since the last press
};

struct MouseChange {
  int dx = 0, dy = 0;  // in the driver's units, 8 to a cell
  bool buttonsChanged = false;
};

// Applies a mouse report: the motion since the last report and the new button mask.
MouseChange TrackMouse(MouseTracker& tracker, const TerminalInput& report);

// The buttons the program is shown: those down, and presses it has not seen yet.
inline uint16_t ButtonsForProgram(const MouseTracker& tracker) {
  return tracker.buttons | tracker.unseenPresses;
}
// Around each look of the program at the mouse: presses it saw last time are no longer held.
inline void BeginMouseLook(MouseTracker& tracker) {
  if (tracker.looked) tracker.unseenPresses = 0;
}
inline void EndMouseLook(MouseTracker& tracker) {
  tracker.looked = true;
}

}  // namespace dw
