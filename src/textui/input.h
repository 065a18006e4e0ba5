// Keyboard and mouse as one stream of one-byte key codes: characters 1..127, mouse movements
// 128..131, mouse buttons 132 (right) and 133 (left), extended keys 128 + scan code. Also the
// prompts' two-tone beep and the wait for the mouse buttons to be released.
#pragma once

#include <cstdint>

#include "platform/input/scan_codes.h"
#include "platform/machine.h"

namespace dw {

inline constexpr uint8_t KeyMouseUp = 128;
inline constexpr uint8_t KeyMouseDown = 129;
inline constexpr uint8_t KeyMouseLeft = 130;
inline constexpr uint8_t KeyMouseRight = 131;
inline constexpr uint8_t KeyMouseRightButton = 132;
inline constexpr uint8_t KeyMouseLeftButton = 133;
inline constexpr uint8_t KeyEnter = kCharEnter;
inline constexpr uint8_t KeyEscape = kCharEscape;
inline constexpr uint8_t KeySpace = kCharSpace;

// An extended key's code: 128 + its scan code.
inline constexpr uint8_t ExtendedKeyCode(uint8_t scanCode) {
  return static_cast<uint8_t>(128 + scanCode);
}
inline constexpr uint8_t KeyF1 = ExtendedKeyCode(kScanF1);
inline constexpr uint8_t KeyF10 = ExtendedKeyCode(kScanF10);
inline constexpr uint8_t KeyHome = ExtendedKeyCode(kScanHome);
inline constexpr uint8_t KeyUp = ExtendedKeyCode(kScanUp);
inline constexpr uint8_t KeyPgUp = ExtendedKeyCode(kScanPgUp);
inline constexpr uint8_t KeyLeft = ExtendedKeyCode(kScanLeft);
inline constexpr uint8_t KeyRight = ExtendedKeyCode(kScanRight);
inline constexpr uint8_t KeyEnd = ExtendedKeyCode(kScanEnd);
inline constexpr uint8_t KeyDown = ExtendedKeyCode(kScanDown);
inline constexpr uint8_t KeyPgDn = ExtendedKeyCode(kScanPgDn);

struct InputState {
  bool MousePresent = false;
  int16_t MouseThreshold = 0;  // horizontal dead zone in columns
};

// Start-up: detects the mouse driver; with a mouse the dead zone is 1 column.
void InitInput(Machine& machine, InputState& input);
// The next key code, waiting (without spinning) until there is one.
uint8_t NextInputKey(Machine& machine, InputState& input);
// Throws away the keys typed ahead, all at once, until none is waiting: a paste at a prompt
// costs a few polls rather than a pass through the key loop for every key.
void DiscardTypeAhead(Machine& machine);
// A key code with the letters a..z made capitals; every other code as it is.
inline constexpr uint8_t UpperCaseKey(uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key;
}
void AlertBeep(Machine& machine);
void ResetMouse(Machine& machine);
void WaitMouseRelease(Machine& machine);

}  // namespace dw
