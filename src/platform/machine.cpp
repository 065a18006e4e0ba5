// The machine's keyboard, mouse, timer and speaker services, each handing the host side to the
// attached front end.
#include "platform/machine.h"

namespace dw {

void AttachFrontEnd(Machine& machine, FrontEnd& frontEnd) {
  machine.frontEnd = &frontEnd;
  machine.graphics.adapter = frontEnd.ShowsPixels() ? Adapter::Vga : Adapter::None;
  machine.mouse.installed = frontEnd.HasMouse();
}

bool KeyWaiting(Machine& machine) {
  if (machine.frontEnd) machine.frontEnd->Poll(machine, FrontEnd::PollKind::Keyboard);
  return !machine.keyboard.bytes.empty();
}

uint8_t ReadKeyByte(Machine& machine) {
  while (!KeyWaiting(machine)) machine.frontEnd->WaitForInput(machine);
  uint8_t b = machine.keyboard.bytes.front();
  machine.keyboard.bytes.pop_front();
  return b;
}

void ReadMouse(Machine& machine, uint16_t& buttons, int& x, int& y) {
  if (machine.frontEnd) machine.frontEnd->Poll(machine, FrontEnd::PollKind::Mouse);
  buttons = machine.mouse.buttons;
  x = machine.mouse.x;
  y = machine.mouse.y;
}

void Delay(Machine& machine, int milliseconds) {
  if (machine.frontEnd && milliseconds > 0) machine.frontEnd->Pause(machine, milliseconds);
}

void Sound(Machine& machine, int hertz, int milliseconds) {
  if (machine.frontEnd) machine.frontEnd->Tone(machine, hertz, milliseconds);
}

}  // namespace dw
