// Answers a terminal gives to the graphics queries, as the input parser reads them, and the
// choice of protocol from them.
#include "platform/terminal/graphics_probe.h"

#include <cstring>

#include "platform/terminal/input_parser.h"
#include "platform/terminal/kitty_image.h"

namespace dw {

// Sends the kitty query image, then CSI 14 t and CSI 16 t, which ask for the text area's and a
// cell's size in pixels; their answers come back as SizeReport items with mode 4 or 6.
std::string GraphicsQueries() {
  return KittyQuery() + "\x1b[14t\x1b[16t";
}

bool NoteGraphicsAnswer(TerminalReplies& replies, const TerminalInput& input) {
  switch (input.kind) {
    case TerminalInput::Kind::GraphicsReply:
      // Only an "OK" for image kKittyQueryId counts, but answers for any image number are still
      // consumed (true), so they never reach the keys.
      if (input.mode == static_cast<int>(kKittyQueryId) && input.value == 1) {
        replies.kittyAnswered = true;
      }
      return true;
    case TerminalInput::Kind::SizeReport:
      // The report carries height before width: "CSI 4;600;800 t" gives areaWidth 800, areaHeight
      // 600.
      if (input.mode == 4) replies.areaWidth = input.col, replies.areaHeight = input.row;
      if (input.mode == 6) replies.cellWidth = input.col, replies.cellHeight = input.row;
      return true;
    case TerminalInput::Kind::PrimaryReply:
      replies.attributesSeen = true;
      replies.sixel = input.sixel;
      return false;  // the mouse's detection waits for it as well
    default:
      return false;
  }
}

// Null and empty both mean unset and are accepted; problem is written only on failure.
bool GraphicsOverrideKnown(const char* override, std::string& problem) {
  if (override == nullptr || *override == 0 || std::strcmp(override, "kitty") == 0 ||
      std::strcmp(override, "sixel") == 0 || std::strcmp(override, "none") == 0) {
    return true;
  }
  problem = "DEPTHWEAVE_GRAPHICS must be kitty, sixel or none";
  return false;
}

TerminalGraphics ChooseTerminalGraphics(const char* override, const TerminalReplies& replies,
                                        std::string& problem) {
  // An unknown value sets problem and falls through to the terminal's replies, so a protocol is
  // still chosen.
  if (GraphicsOverrideKnown(override, problem) && override && *override) {
    if (std::strcmp(override, "kitty") == 0) return TerminalGraphics::Kitty;
    if (std::strcmp(override, "sixel") == 0) return TerminalGraphics::Sixel;
    return TerminalGraphics::None;
  }
  // Kitty wins when a terminal answers both ways.
  if (replies.kittyAnswered) return TerminalGraphics::Kitty;
  if (replies.sixel) return TerminalGraphics::Sixel;
  return TerminalGraphics::None;
}

}  // namespace dw
