// The machine's keyboard, mouse, timer and speaker services, each handing the host side to the
// attached front end, and the entry points through which a front end reports host events.
#include "platform/machine.h"

#include <initializer_list>

namespace dw {
namespace {

// Ends the program's current step when the host asked to quit or a quit signal came.
void ThrowIfQuitting(const Machine& machine) {
  if (machine.quit.requested) throw HostQuit{machine.quit.exitCode};
  if (int signal = CaughtQuitSignal()) throw HostQuit{kExitCodeForSignalBase + signal};
}

// Puts a key's bytes in the buffer, or drops the key whole when they do not all fit.
void PutKey(KeyboardBuffer& keyboard, std::initializer_list<uint8_t> key) {
  if (keyboard.bytes.size() + key.size() <= kKeyboardBufferBytes) {
    keyboard.bytes.insert(keyboard.bytes.end(), key);
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!keyboard.dropped || now - keyboard.lastDrop >= kKeyOverflowBurstGap) {
    keyboard.beepOwed = true;
  }
  keyboard.dropped = true;
  keyboard.lastDrop = now;
}

// The beep for keys dropped at a full buffer, sounded by the keyboard service rather than when
// the front end hands the key over, which may be in the middle of a pause or a tone.
void SoundOwedBeep(Machine& machine) {
  if (!machine.keyboard.beepOwed) return;
  machine.keyboard.beepOwed = false;
  Sound(machine, kKeyOverflowHertz, kKeyOverflowMilliseconds);
}

}  // namespace

void AttachFrontEnd(Machine& machine, FrontEnd& frontEnd) {
  machine.frontEnd = &frontEnd;
  machine.graphics.adapter = frontEnd.ShowsPixels() ? Adapter::Vga : Adapter::None;
  machine.mouse.installed = frontEnd.HasMouse();
}

bool KeyWaiting(Machine& machine) {
  if (machine.frontEnd) machine.frontEnd->Poll(machine, FrontEnd::PollKind::Keyboard);
  ThrowIfQuitting(machine);
  SoundOwedBeep(machine);
  return !machine.keyboard.bytes.empty();
}

void DropWaitingKeys(Machine& machine) {
  machine.keyboard.bytes.clear();
}

uint8_t ReadKeyByte(Machine& machine) {
  while (!KeyWaiting(machine)) WaitForHostInput(machine);
  uint8_t b = machine.keyboard.bytes.front();
  machine.keyboard.bytes.pop_front();
  return b;
}

void ReadMouse(Machine& machine, uint16_t& buttons, int& x, int& y) {
  if (machine.frontEnd) machine.frontEnd->Poll(machine, FrontEnd::PollKind::Mouse);
  ThrowIfQuitting(machine);
  buttons = machine.mouse.buttons;
  x = machine.mouse.x;
  y = machine.mouse.y;
}

void WaitForHostInput(Machine& machine) {
  ThrowIfQuitting(machine);
  if (machine.frontEnd) machine.frontEnd->WaitForInput(machine);
  ThrowIfQuitting(machine);
}

void Delay(Machine& machine, int milliseconds) {
  if (machine.frontEnd && milliseconds > 0) machine.frontEnd->Pause(machine, milliseconds);
  ThrowIfQuitting(machine);
}

void Sound(Machine& machine, int hertz, int milliseconds) {
  if (machine.frontEnd) machine.frontEnd->Tone(machine, hertz, milliseconds);
  ThrowIfQuitting(machine);
}

void YieldToHost(Machine& machine) {
  ThrowIfQuitting(machine);
  const auto now = std::chrono::steady_clock::now();
  if (now < machine.nextYield) return;
  machine.nextYield = now + machine.yieldInterval;
  if (machine.frontEnd) machine.frontEnd->KeepResponsive(machine);
  ThrowIfQuitting(machine);
}

void HostKeyTyped(Machine& machine, uint8_t character) {
  PutKey(machine.keyboard, {character});
}

void HostExtendedKeyTyped(Machine& machine, uint8_t scanCode) {
  PutKey(machine.keyboard, {0, scanCode});
}

void HostMouseMoved(Machine& machine, int dx, int dy) {
  SetMousePosition(machine.mouse, machine.mouse.x + dx, machine.mouse.y + dy);
}

void HostMouseButtons(Machine& machine, uint16_t buttons) {
  machine.mouse.buttons = buttons;
}

void HostQuitRequested(Machine& machine, int exitCode) {
  if (machine.quit.requested) return;
  machine.quit.requested = true;
  machine.quit.exitCode = exitCode;
}

bool Quitting(const Machine& machine) {
  return machine.quit.requested || CaughtQuitSignal() != 0;
}

}  // namespace dw
