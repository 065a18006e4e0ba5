// Headless input delivery, virtual time and the blocked-screen observer.
#include "platform/headless/headless_front_end.h"

#include "platform/machine.h"

namespace dw {

// A key byte of 0 marks an extended key, so scanCode is sent instead. A click sends its buttons as
// pressed and sets buttonsHeld_, so the next wait or pause releases them.
void HeadlessFrontEnd::Deliver(Machine& machine, const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEvent::Kind::Key:
      if (event.key == 0) {
        HostExtendedKeyTyped(machine, event.scanCode);
      } else {
        HostKeyTyped(machine, event.key);
      }
      break;
    case ScriptEvent::Kind::MouseMove:
      HostMouseMoved(machine, event.dx, event.dy);
      break;
    case ScriptEvent::Kind::MouseClick:
      HostMouseButtons(machine, event.buttons);
      buttonsHeld_ = true;
      break;
    case ScriptEvent::Kind::Quit:
      HostQuitRequested(machine, event.exitCode);
      break;
  }
}

// Does nothing unless a click is still held. Otherwise it sends an all-released button state once.
void HeadlessFrontEnd::ReleaseButtons(Machine& machine) {
  if (!buttonsHeld_) return;
  HostMouseButtons(machine, 0);
  buttonsHeld_ = false;
}

// Only keyboard polls count down, and only the front event is looked at. With afterPolls 2, the
// first poll makes it 1, the second makes it 0 and the third delivers it. An uncounted front event
// (-1) waits for WaitForInput.
void HeadlessFrontEnd::Poll(Machine& machine, PollKind kind) {
  if (kind != PollKind::Keyboard || script.empty() || script.front().afterPolls < 0) return;
  if (script.front().afterPolls > 0) {
    --script.front().afterPolls;
    return;
  }
  ScriptEvent event = script.front();
  script.pop_front();
  Deliver(machine, event);
}

void HeadlessFrontEnd::WaitForInput(Machine& machine) {
  if (onBlocked) onBlocked(machine.video);
  // A held click's release counts as this wait's input, and the script is left untouched until the
  // next wait.
  if (buttonsHeld_) {
    ReleaseButtons(machine);
    return;
  }
  // A waiting program takes the next event, counted or not: nothing else would ever come.
  if (script.empty()) throw InputExhausted{};
  ScriptEvent event = script.front();
  script.pop_front();
  Deliver(machine, event);
}

// Time is only counted, never waited out. A pause ends a held click just as a wait does.
void HeadlessFrontEnd::Pause(Machine& machine, int milliseconds) {
  if (onBlocked) onBlocked(machine.video);
  ReleaseButtons(machine);
  clockMs += static_cast<uint64_t>(milliseconds);
}

}  // namespace dw
