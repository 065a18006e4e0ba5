// Headless input delivery, virtual time and the blocked-screen observer.
#include "platform/headless/headless_front_end.h"

#include "platform/machine.h"

namespace dw {

void HeadlessFrontEnd::Deliver(Machine& machine, const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEvent::Kind::Key:
      PushKey(machine.keyboard, event.key);
      if (event.key == 0) PushKey(machine.keyboard, event.scanCode);
      break;
    case ScriptEvent::Kind::MouseMove:
      SetMousePosition(machine.mouse, machine.mouse.x + event.dx, machine.mouse.y + event.dy);
      break;
    case ScriptEvent::Kind::MouseClick:
      machine.mouse.buttons = event.buttons;
      buttonsHeld_ = true;
      break;
  }
}

void HeadlessFrontEnd::ReleaseButtons(Machine& machine) {
  if (!buttonsHeld_) return;
  machine.mouse.buttons = 0;
  buttonsHeld_ = false;
}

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

void HeadlessFrontEnd::Pause(Machine& machine, int milliseconds) {
  if (onBlocked) onBlocked(machine.video);
  ReleaseButtons(machine);
  clockMs += static_cast<uint64_t>(milliseconds);
}

}  // namespace dw
