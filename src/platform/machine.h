// The PC the program runs on, in one object: video memory and its graphics library, keyboard,
// mouse, drives and files, and the front end that presents it all. The program is handed this
// and nothing else of the host.
//
// Two sides meet here. The program calls the services (KeyWaiting, ReadKeyByte, ReadMouse,
// WaitForHostInput, Delay, Sound, YieldToHost); a front end calls the host entry points
// (HostKeyTyped, HostExtendedKeyTyped, HostMouseMoved, HostMouseButtons, HostQuitRequested)
// when its host reports something. Neither side reaches into the other's state.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/front_end.h"
#include "platform/host_quit.h"
#include "platform/host_signals.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/video/graphics_library.h"
#include "platform/video/screen_kit.h"
#include "platform/video/video_memory.h"

namespace dw {

struct QuitRequest {
  bool requested = false;
  int exitCode = 0;
};

struct Machine {
  VideoMemory video;
  GraphicsLibrary graphics;
  ScreenKit screenKit;
  KeyboardBuffer keyboard;
  MouseDriver mouse;
  DosState dos;
  FrontEnd* frontEnd = nullptr;  // not owned; set before the program starts
  QuitRequest quit;
  QuitSignalWatch signalWatch;
  // YieldToHost hands over to the front end at most this often.
  std::chrono::milliseconds yieldInterval{4};
  std::chrono::steady_clock::time_point nextYield{};
};

// Connects a front end: the adapter and mouse answer as the host allows.
void AttachFrontEnd(Machine& machine, FrontEnd& frontEnd);

// ---- Services the program calls. Each may throw HostQuit when the host asked to quit. ----
// Keyboard service: whether a key byte is waiting (takes host events first, never blocks).
bool KeyWaiting(Machine& machine);
// Keyboard service: the next key byte, waiting (without spinning) until there is one.
uint8_t ReadKeyByte(Machine& machine);
// Keyboard service: drops every key byte waiting, at once (type-ahead thrown away).
void DropWaitingKeys(Machine& machine);
// Mouse service: current buttons and position, after taking host events.
void ReadMouse(Machine& machine, uint16_t& buttons, int& x, int& y);
// Blocks until a key or a mouse change may have arrived, presenting the screen first.
void WaitForHostInput(Machine& machine);
// Timer and speaker services.
void Delay(Machine& machine, int milliseconds);
void Sound(Machine& machine, int hertz, int milliseconds);
// Called often by work that runs without waiting (validating, decoding, an export): costs a
// clock check, and every few milliseconds lets the front end take events and present.
void YieldToHost(Machine& machine);

// ---- Entry points a front end calls for its host's events. ----
// A key that finds the keyboard buffer full is dropped; the next keyboard service beeps once for
// a burst of them.
void HostKeyTyped(Machine& machine, uint8_t character);
void HostExtendedKeyTyped(Machine& machine, uint8_t scanCode);
// Relative motion in the mouse driver's virtual units (8 to a text cell).
void HostMouseMoved(Machine& machine, int dx, int dy);
// The buttons now down: bit 0 left, bit 1 right.
void HostMouseButtons(Machine& machine, uint16_t buttons);
// The host wants the program to end; it unwinds at its next step with this exit code.
void HostQuitRequested(Machine& machine, int exitCode);
// Whether the program will unwind at its next step (the host asked to quit, or a quit signal
// came): a front end's waits end early on it.
bool Quitting(const Machine& machine);

}  // namespace dw
