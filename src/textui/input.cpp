// Key codes from the keyboard buffer and the mouse driver. Every call puts the pointer back on
// the centre cell, so a mouse kept moving gives one movement code per call.
#include "textui/input.h"

namespace dw {
namespace {

void PlaceMouseAtCell(Machine& machine, int col, int row) {
  SetMousePosition(machine.mouse, col * kMouseUnitsPerCell - 1, row * kMouseUnitsPerCell - 1);
}

// Button state 0 none, 1 left only, 2 right only, 3 both; 0-based cell of the pointer.
void ReadMouseCell(Machine& machine, uint8_t& button, int& col, int& row) {
  uint16_t buttons;
  int x, y;
  ReadMouse(machine, buttons, x, y);
  button = static_cast<uint8_t>(buttons & 3);
  col = x / kMouseUnitsPerCell;
  row = y / kMouseUnitsPerCell;
}

}  // namespace

void InitInput(Machine& machine, InputState& input) {
  input.MousePresent = ResetMouseDriver(machine.mouse);
  if (input.MousePresent) input.MouseThreshold = 1;
}

uint8_t NextInputKey(Machine& machine, InputState& input) {
  bool mouseEvent = false;
  uint8_t code = 0;
  if (input.MousePresent) PlaceMouseAtCell(machine, 40, 13);
  for (;;) {
    if (input.MousePresent) {
      uint8_t button;
      int col, row;
      ReadMouseCell(machine, button, col, row);
      if (button == 1) code = KeyMouseLeftButton, mouseEvent = true;
      if (button == 2) code = KeyMouseRightButton, mouseEvent = true;
      if (row - 13 > 1) {
        code = KeyMouseDown, mouseEvent = true;
      } else if (13 - row > 1) {
        code = KeyMouseUp, mouseEvent = true;
      } else if (col - 40 > input.MouseThreshold) {
        code = KeyMouseRight, mouseEvent = true;
      } else if (40 - col > input.MouseThreshold) {
        code = KeyMouseLeft, mouseEvent = true;
      }
    }
    if (mouseEvent || KeyWaiting(machine)) break;
    WaitForHostInput(machine);
  }
  if (!mouseEvent) {
    code = ReadKeyByte(machine);
    while (code == 0) {
      uint8_t scan = ReadKeyByte(machine);
      if (scan <= 127) code = static_cast<uint8_t>(scan + 128);
    }
  }
  if (mouseEvent && (code == KeyMouseRightButton || code == KeyMouseLeftButton))
    Delay(machine, 150);
  return code;
}

void DiscardTypeAhead(Machine& machine) {
  while (KeyWaiting(machine)) DropWaitingKeys(machine);
}

void AlertBeep(Machine& machine) {
  Sound(machine, 800, 20);
  Sound(machine, 250, 5);
}

void ResetMouse(Machine& machine) {
  ResetMouseDriver(machine.mouse);
}

void WaitMouseRelease(Machine& machine) {
  for (;;) {
    uint16_t buttons;
    int x, y;
    ReadMouse(machine, buttons, x, y);
    if (buttons == 0) return;
    WaitForHostInput(machine);
  }
}

}  // namespace dw
