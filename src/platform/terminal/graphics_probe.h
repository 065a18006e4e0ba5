// Finding out at start-up whether the terminal can show pixels: the queries sent, the replies
// taken out of what the terminal sends back (keys typed meanwhile are kept), and the choice of
// protocol with the DEPTHWEAVE_GRAPHICS override.
#pragma once

#include <string>

namespace dw {

enum class TerminalGraphics { None, Sixel, Kitty };

struct TerminalInput;

struct TerminalReplies {
  bool kittyAnswered = false;         // the query image was accepted ("OK")
  bool attributesSeen = false;        // the primary device attributes came back
  bool sixel = false;                 // ... and they include 4, sixel graphics
  int areaWidth = 0, areaHeight = 0;  // the text area in pixels, when told
  int cellWidth = 0, cellHeight = 0;  // one cell in pixels, when told
};

// The graphics queries: the kitty query image, and the text area's and a cell's size in
// pixels. They go before the primary device attributes query, which every terminal answers,
// so that its answer ends the wait.
std::string GraphicsQueries();

// Notes input that answers the graphics queries (the primary device attributes included);
// false for anything else.
bool NoteGraphicsAnswer(TerminalReplies& replies, const TerminalInput& input);

// Whether DEPTHWEAVE_GRAPHICS's value is one the terminal front end takes (unset and empty
// included); false with the problem named, which the front end reports before it touches the
// terminal.
bool GraphicsOverrideKnown(const char* override, std::string& problem);

// The protocol to use: DEPTHWEAVE_GRAPHICS (kitty, sixel or none) when set, else kitty where
// the terminal answered its query, else sixel where its attributes include it, else none.
// An override of any other value is a problem named in problem.
TerminalGraphics ChooseTerminalGraphics(const char* override, const TerminalReplies& replies,
                                        std::string& problem);

}  // namespace dw
