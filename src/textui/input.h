// Keyboard and mouse as one stream of one-byte key codes: characters 1..127, mouse movements
// 128..131, mouse buttons 132 (right) and 133 (left), extended keys 128 + scan code. Also the
// prompts' two-tone beep and the wait for the mouse buttons to be released.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace dw {

inline constexpr uint8_t KeyMouseUp = 128;
inline constexpr uint8_t KeyMouseDown = 129;
inline constexpr uint8_t KeyMouseLeft = 130;
inline constexpr uint8_t KeyMouseRight = 131;
inline constexpr uint8_t KeyMouseRightButton = 132;
inline constexpr uint8_t KeyMouseLeftButton = 133;
inline constexpr uint8_t KeyEnter = 13;
inline constexpr uint8_t KeyEscape = 27;
inline constexpr uint8_t KeySpace = 32;
// Extended keys: 128 + scan code.
inline constexpr uint8_t KeyF1 = 187;
inline constexpr uint8_t KeyF10 = 196;
inline constexpr uint8_t KeyHome = 199;
inline constexpr uint8_t KeyUp = 200;
inline constexpr uint8_t KeyPgUp = 201;
inline constexpr uint8_t KeyLeft = 203;
inline constexpr uint8_t KeyRight = 205;
inline constexpr uint8_t KeyEnd = 207;
inline constexpr uint8_t KeyDown = 208;
inline constexpr uint8_t KeyPgDn = 209;

struct InputState {
  bool MousePresent = false;
  int16_t MouseThreshold = 0;  // horizontal dead zone in columns
};

// Start-up: detects the mouse driver; with a mouse the dead zone is 1 column.
void InitInput(Machine& machine, InputState& input);
// The next key code, waiting (without spinning) until there is one.
uint8_t NextInputKey(Machine& machine, InputState& input);
void AlertBeep(Machine& machine);
void ResetMouse(Machine& machine);
void WaitMouseRelease(Machine& machine);

}  // namespace dw
