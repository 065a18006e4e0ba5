// The pop-up menu: up to 30 items, labelled with numbers, letters or function-key names, in a
// box with two heading lines, a frame or a bar, and an optional drop shadow. The user moves a
// highlight with the keys or the mouse until an item is chosen or the menu is cancelled.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "textui/input.h"

namespace dw {

inline constexpr int kMenuItemSlots = 30;

// LabelKind values.
inline constexpr uint8_t kLabelNone = 0;
inline constexpr uint8_t kLabelNumbers = 1;
inline constexpr uint8_t kLabelLetters = 2;
inline constexpr uint8_t kLabelFunctionKeys = 3;

// BoxStyle 5: a bar on top, a rule under the headings and a drop shadow. 1..4 are frames in
// the text screen's frame styles, 6..9 the same frames with a drop shadow, 0 no frame.
inline constexpr uint8_t kBoxStyleBar = 5;

struct MenuDefinition {
  std::string Title;     // first heading line; empty: none
  std::string Subtitle;  // second heading line; empty: none
  std::array<std::string, kMenuItemSlots> Items;
  int16_t EntryCount = 0;   // items in use, at most 30
  uint8_t ItemColumns = 0;  // items per row; 0 counts as 1
  uint8_t LabelKind = 0;    // kLabelNone, kLabelNumbers, kLabelLetters, kLabelFunctionKeys
  uint8_t BoxLeft = 0;      // 0 centres the box horizontally
  uint8_t BoxTop = 0;       // 0 centres the box vertically
  uint8_t BoxStyle = 0;     // 0..9 as above; larger values count as 0
  uint8_t HighlightFg = 0;  // also the colour of the headings
  uint8_t HighlightBg = 0;
  uint8_t NormalFg = 0;  // box body and plain items
  uint8_t NormalBg = 0;
  uint8_t BorderFg = 0;       // frame, bar, rule and highlight marker
  uint8_t SideMargin = 0;     // columns left and right of the items
  uint8_t CancelAllowed = 0;  // whether Escape and the right button cancel
};

// What laying out a menu computes besides the fields it changes in the menu itself.
struct MenuLayout {
  int ItemWidth = 0;    // every item is cut or padded to this width
  int HeadingRows = 0;  // rows above the first item row taken by headings, gap and rule
  int BoxRight = 0;
  int BoxBottom = 0;  // for styles with a shadow, the shadow row lies below it
};

struct MenuCell {
  int col = 0;
  int row = 0;
};

// Normalises the menu, puts the labels in front of the items, cuts or pads them to one width
// and fits the box into the screen, changing ItemColumns, EntryCount, LabelKind, SideMargin,
// BoxLeft, BoxTop and BoxStyle of the menu where needed.
MenuLayout LayOutMenu(MenuDefinition& menu);

// Screen cell of the first character of item n (1-based) of a laid-out menu; the marker goes
// in the cell to its left.
MenuCell ItemCell(const MenuDefinition& menu, const MenuLayout& layout, int item);

// Draws the menu and runs it until an item is chosen or the menu is cancelled. choice is the
// item highlighted first and, on return, the highlighted item; cancelled is 0 when an item was
// chosen and 1 after a cancel; lastKey gets the key code that ended the menu. With
// removeAfter the screen under the menu is put back at the end.
void RunPopupMenu(Machine& machine, InputState& input, MenuDefinition menu, bool removeAfter,
                  int16_t& choice, int16_t& cancelled, uint8_t& lastKey);

}  // namespace dw
