// The file picker: a framed box on the text screen with one page of the current directory in
// columns of names, an information line about the selected entry, a title and a status line.
// The cursor keys and the mouse move the selection, PgUp and PgDn turn pages, Enter or the
// left button enters a directory or picks a file, Esc or the right button leaves.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "textui/input.h"
#include "textui/listing.h"
#include "textui/text_screen.h"

namespace dw {

// The picker's settings, kept for the whole run. Callers may change them before a call;
// FitBrowserLayout corrects them in place at the start of every call.
struct BrowserSettings {
  uint8_t Left = 15;     // column of the frame's left edge
  uint8_t Top = 5;       // row of the frame's top edge
  uint8_t Columns = 4;   // entry columns
  uint8_t Rows = 15;     // entry rows
  bool InfoLine = true;  // a line about the selected entry under the top edge
  // A page outside a drive root starts on entry 2, past the ".." that usually comes first.
  bool SkipFirstEntry = true;
  uint8_t SearchAttributes = 0x3F;  // every kind of entry
  uint8_t FrameColour = 4;          // frame, title, status line
  uint8_t Background = 7;
  uint8_t FileColour = 0;
  uint8_t DirColour = 14;      // directories, selected or not, and their information line
  uint8_t SelFileColour = 15;  // the selected file, its information line, "No File(s)"
  uint8_t SelBackground = 1;
  bool EscapeAllowed = true;  // Esc and the right button cancel
};

// The text returned when the user cancels (or confirms an empty page).
inline const std::string kBrowserEscape = "\x1B";

// Colour or monochrome defaults, by the display start-up found.
BrowserSettings DefaultBrowserSettings(const TextScreenState& screen);
// Start-up, once: the defaults, and the mouse's horizontal dead zone of 3 columns.
void InitBrowser(BrowserSettings& settings, InputState& input, const TextScreenState& screen);
// Brings the layout within its limits and onto the screen: the information line needs four
// columns, at most five fit the 80 columns, at most 23 rows of entries and information line
// fit; a box that would pass the screen's right or bottom edge is centred.
void FitBrowserLayout(BrowserSettings& settings);

// Lets the user pick a file, starting in directory. Gives the file's name, with directory then
// naming the (current) directory that holds it; kBrowserEscape when the user cancels; an empty
// text, with nothing drawn, when the start directory cannot be entered. The box stays on the
// screen. A listed directory that cannot be entered throws RuntimeError.
std::string PickFile(Machine& machine, InputState& input, BrowserSettings& settings,
                     std::string& directory, const std::string& mask);

// The state of one PickFile call, for the drawing steps below.
struct BrowserCall {
  Machine& machine;
  const BrowserSettings& settings;
  ListingPage& page;
  std::string& directory;  // the caller's, changed as the user moves
  std::string mask;        // a copy; "*.*" once the user has entered a directory
  int RightEdge = 0;       // frame's right column
  int BottomRow = 0;       // frame's bottom row, also the status line
};

// The frame, title and status line of a freshly read page n, with the cursor placed.
void ShowPage(BrowserCall& call, int n);
// Entry i unselected.
void DrawEntry(const BrowserCall& call, int i);
// Entry i marked and described on the information line; "No File(s)" on an empty page.
void DrawSelectedEntry(const BrowserCall& call, int i);

// The cursor after key on a page of count entries in columns x rows, or 0 when key is not a
// cursor move. A mouse move that cannot go on gives the cursor unchanged.
int MovedCursor(uint8_t key, int cursor, int count, int columns, int rows);

}  // namespace dw
