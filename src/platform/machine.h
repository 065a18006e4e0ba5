// The PC the program runs on, in one object: video memory and its graphics library, keyboard,
// mouse, drives and files, and the front end that presents it all. The program is handed this
// and nothing else of the host.
#pragma once

#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/front_end.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/video/graphics_library.h"
#include "platform/video/screen_kit.h"
#include "platform/video/video_memory.h"

namespace dw {

struct Machine {
  VideoMemory video;
  GraphicsLibrary graphics;
  ScreenKit screenKit;
  KeyboardBuffer keyboard;
  MouseDriver mouse;
  DosState dos;
  FrontEnd* frontEnd = nullptr;  // not owned; set before the program starts
};

// Connects a front end: the adapter and mouse answer as the host allows.
void AttachFrontEnd(Machine& machine, FrontEnd& frontEnd);

// Keyboard service: whether a key byte is waiting (takes host events first, never blocks).
bool KeyWaiting(Machine& machine);
// Keyboard service: the next key byte, waiting (without spinning) until there is one.
uint8_t ReadKeyByte(Machine& machine);
// Mouse service: current buttons and position, after taking host events.
void ReadMouse(Machine& machine, uint16_t& buttons, int& x, int& y);
// Timer and speaker services.
void Delay(Machine& machine, int milliseconds);
void Sound(Machine& machine, int hertz, int milliseconds);

}  // namespace dw
