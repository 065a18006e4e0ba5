// Key prompts: drop type-ahead, beep, show the lines, wait for one key.
#include "app/prompts.h"

#include "platform/program_string.h"
#include "textui/text_screen.h"

namespace dw {

// Buffered keys are dropped first so that a key pressed before the message appears cannot dismiss
// it. LastKey is cleared both before and after, so callers see no key once the prompt is gone.
void ShowTextPrompt(Machine& machine, AppState& app, const std::string& message) {
  DiscardTypeAhead(machine);
  app.LastKey = 0;
  AlertBeep(machine);
  WriteCentred(machine.video, 19, 4, 0, message);
  WriteCentred(machine.video, 20, 4, 0, " Press any key to continue ");
  Delay(machine, 100);
  do {
    app.LastKey = NextInputKey(machine, app.input);
  } while (app.LastKey == 0);
  // A mouse button press is followed by a wait for its release before returning.
  if (app.LastKey == KeyMouseRightButton || app.LastKey == KeyMouseLeftButton) {
    WaitMouseRelease(machine);
  }
  app.LastKey = 0;
}

// Keys are upper-cased, so 'y' and 'n' count too. Any key outside the six listed is ignored and
// the loop reads again. Unlike ShowTextPrompt, LastKey is only cleared at the end.
bool AskYesNo(Machine& machine, AppState& app, const std::string& message,
              const std::string& question) {
  DiscardTypeAhead(machine);
  AlertBeep(machine);
  WriteCentred(machine.video, 19, 4, 0, message);
  WriteCentred(machine.video, 20, 4, 0, question);
  uint8_t key = 0;
  for (;;) {
    key = UpperCaseKey(NextInputKey(machine, app.input));
    if (key == 'Y' || key == KeyEnter || key == KeyMouseLeftButton) break;
    if (key == 'N' || key == KeyEscape || key == KeyMouseRightButton) break;
  }
  if (key == KeyMouseRightButton || key == KeyMouseLeftButton) WaitMouseRelease(machine);
  app.LastKey = 0;
  return key == 'Y' || key == KeyEnter || key == KeyMouseLeftButton;
}

void ShowGraphicsPromptLine(Machine& machine, AppState& app, const std::string& message) {
  std::string line = message + " Press any key ... ";
  CutToStringLength(line);
  DrawStatusBar(machine, app.picture->stereo.graphics, line);
}

void ShowGraphicsPrompt(Machine& machine, AppState& app, const std::string& message) {
  AlertBeep(machine);
  ShowGraphicsPromptLine(machine, app, message);
  // Here the beep and the status line come before the type-ahead is dropped, the reverse of the
  // text prompt's order.
  DiscardTypeAhead(machine);
  do {
    app.LastKey = NextInputKey(machine, app.input);
  } while (app.LastKey >= KeyMouseUp && app.LastKey <= KeyMouseRight);
  if (app.LastKey == KeyMouseRightButton || app.LastKey == KeyMouseLeftButton) {
    WaitMouseRelease(machine);
  }
  app.LastKey = 0;
  ClearScreen(machine.graphics, machine.video);
}

}  // namespace dw
