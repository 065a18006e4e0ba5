// Mouse answers and mouse reports.
#include "platform/terminal/terminal_mouse.h"

#include "platform/video/screen_geometry.h"

namespace dw {

// Only the three kinds of reply to kMouseQueries are consumed; a true return tells the caller the
// input was an answer and not a key.
bool NoteMouseAnswer(MouseAnswers& answers, const TerminalInput& input) {
  switch (input.kind) {
    case TerminalInput::Kind::PrimaryReply:
      answers.primary = true;
      return true;
    case TerminalInput::Kind::SecondaryReply:
      answers.secondary = true;
      return true;
    case TerminalInput::Kind::ModeReport:
      // Replies for mode 1006 are consumed too but change nothing; only the 1003 reply is kept.
      if (input.mode == 1003) answers.motionMode = input.value;
      return true;
    default:
      return false;
  }
}

bool TerminalReportsMouse(const MouseAnswers& answers) {
  // A mode reply outweighs the secondary answer: a 0 (not known) gives false even if the terminal
  // named its type.
  if (answers.motionMode >= 0) return answers.motionMode >= 1 && answers.motionMode <= 4;
  return answers.secondary;
}

MouseChange TrackMouse(MouseTracker& tracker, const TerminalInput& report) {
  MouseChange change;
  if (report.kind != TerminalInput::Kind::Mouse) return change;
  // The first report only records the position, so it brings no jump. A move from column 10 to 12
  // gives dx = 2 * kMouseUnitsPerCell.
  if (tracker.col > 0 && tracker.row > 0) {
    change.dx = (report.col - tracker.col) * kMouseUnitsPerCell;
    change.dy = (report.row - tracker.row) * kMouseUnitsPerCell;
  }
  tracker.col = report.col;
  tracker.row = report.row;
  // Motion and wheel reports still update the position above but never touch the buttons.
  const bool motion = (report.button & 32) != 0;
  const bool wheel = (report.button & 64) != 0;
  if (motion || wheel) return change;
  // The low two bits name the button: 0 left, 2 right, 3 a release. Middle (1) is ignored.
  const int button = report.button & 3;
  const uint16_t before = tracker.buttons;
  if (button == 3) {
    tracker.buttons = 0;  // the legacy encoding's release, which does not say which button
  } else if (button == 0 || button == 2) {
    const uint16_t bit = button == 0 ? 1 : 2;
    tracker.buttons = report.release ? (tracker.buttons & ~bit) : (tracker.buttons | bit);
  }
  // Newly set bits are held in unseenPresses, and clearing looked stops BeginMouseLook from
  // dropping them before the program has seen them once.
  const uint16_t pressed = tracker.buttons & ~before;
  if (pressed != 0) {
    tracker.unseenPresses |= pressed;
    tracker.looked = false;
  }
  // Releases count as a change too.
  change.buttonsChanged = tracker.buttons != before;
  return change;
}

}  // namespace dw
