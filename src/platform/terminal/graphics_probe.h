// Finding out at start-up whether the terminal can show pixels: the queries sent, the replies
// taken out of what the terminal sends back (keys typed meanwhile are kept), and the choice of
// protocol with the DEPTHWEAVE_GRAPHICS override.
#pragma once

#include <string>
#include <string_view>

namespace dw {

enum class TerminalGraphics { None, Sixel, Kitty };

struct TerminalReplies {
  bool kittyAnswered = false;         // the query image was accepted ("OK")
  bool attributesSeen = false;        // the primary device attributes came back
  bool sixel = false;                 // ... and they include 4, sixel graphics
  int areaWidth = 0, areaHeight = 0;  // the text area in pixels, when told
  int cellWidth = 0, cellHeight = 0;  // one cell in pixels, when told
};

// The queries, in the order they are sent: the kitty query image, the text area's and a cell's
// size in pixels, and last the primary device attributes, which every terminal answers, so
// their reply ends the wait.
std::string GraphicsQueries();

// Takes every complete reply out of pending into replies; bytes that are no reply (keys typed
// during the wait) are appended to typed in the order they came. An unfinished sequence at the
// end stays in pending for the next read.
void TakeTerminalReplies(std::string& pending, TerminalReplies& replies, std::string& typed);

// The protocol to use: DEPTHWEAVE_GRAPHICS (kitty, sixel or none) when set, else kitty where
// the terminal answered its query, else sixel where its attributes include it, else none.
// An override of any other value is a problem named in problem.
TerminalGraphics ChooseTerminalGraphics(const char* override, const TerminalReplies& replies,
                                        std::string& problem);

// The largest whole number of terminal pixels per screen dot at which 640 x 480 dots fit in
// columns x rows cells of the given size, at most 8; 0 when not even one fits.
int SixelScale(int cellWidth, int cellHeight, int columns, int rows);

}  // namespace dw
