// Graphics mode entry and the furniture of the picture screen, drawn through the graphics
// library: frame, blue title and status bars with white centred text, the two viewing marks.
#include "stereo/graphics_screen.h"

#include <string>

#include "platform/program_string.h"

namespace dw {
namespace {

void SetTextDefaults(GraphicsLibrary& lib) {
  SetTextSize(lib, 1);
  SetTextJustify(lib, HorizontalJustify::Centre, VerticalJustify::Top);
}

void ShowTitle(Machine& machine, const GraphicsState& g, std::string_view messageText) {
  std::string title = " Depthweave StereoGram ";
  title += messageText;
  CutToStringLength(title);
  DrawTitleBar(machine, g, title);
}

}  // namespace

// Sets GraphicsMode to NoGraphics first, so an early return (driver registration fails, or the
// adapter is not a VGA) leaves a state in which ReenterGraphics does nothing. GraphicsPending is
// cleared only after InitGraphics succeeds.
void OpenGraphics(Machine& machine, GraphicsState& g, std::string_view messageText) {
  GraphicsLibrary& lib = machine.graphics;
  g.GraphicsMode = NoGraphics;
  if (RegisterDriver(lib) < 0) return;
  int driver = kDriverDetect, mode = 0;
  DetectGraphics(lib, driver, mode);
  if (driver != kDriverVga) return;
  InitGraphics(lib, machine.video, driver, mode);
  // The library's real extents replace the 639 and 479 defaults; every bar and mark position below
  // is derived from them.
  g.maxX = static_cast<int16_t>(MaxX(lib));
  g.maxY = static_cast<int16_t>(MaxY(lib));
  g.GraphicsPending = false;
  g.GraphicsMode = static_cast<int16_t>(CurrentGraphicsMode(lib));
  g.GraphicsShown = true;
  SetTextDefaults(lib);
  ShowTitle(machine, g, messageText);
}

// Uses the mode recorded by OpenGraphics instead of detecting the adapter again.
void ReenterGraphics(Machine& machine, GraphicsState& g, std::string_view messageText) {
  if (g.GraphicsMode == NoGraphics) return;
  SetGraphicsMode(machine.graphics, machine.video, g.GraphicsMode);
  g.GraphicsShown = true;
  SetTextDefaults(machine.graphics);
  ShowTitle(machine, g, messageText);
}

// GraphicsMode stays recorded, so a later ReenterGraphics can return to the same mode.
void LeaveGraphics(Machine& machine, GraphicsState& g) {
  RestoreTextMode(machine.graphics, machine.video);
  g.GraphicsShown = false;
}

void DrawScreenFrame(Machine& machine, const GraphicsState& g) {
  GraphicsLibrary& lib = machine.graphics;
  SetViewport(lib, 0, 0, g.maxX, g.maxY, true);
  SetColour(lib, 15);
  Rectangle(lib, machine.video, 0, 0, g.maxX, g.maxY);
  // Leaves solid fill in colour 1 for the Bar calls, which is why both bar functions draw the
  // frame first.
  SetSolidFill(lib, 1);
}

void DrawTitleBar(Machine& machine, const GraphicsState& g, std::string_view text) {
  GraphicsLibrary& lib = machine.graphics;
  DrawScreenFrame(machine, g);
  // With a text height of 8, the bar covers rows 0 to 12, and the text starts on row 2.
  int h = TextHeight(lib, "M") + 4;
  Bar(lib, machine.video, 0, 0, g.maxX, h);
  Line(lib, machine.video, 0, h, g.maxX, h);
  OutTextAt(lib, machine.video, g.maxX / 2, 2, text);
}

void DrawStatusBar(Machine& machine, const GraphicsState& g, std::string_view text) {
  GraphicsLibrary& lib = machine.graphics;
  DrawScreenFrame(machine, g);
  // With maxY 479 and a text height of 8, top is 467, and the text starts on row 469.
  int top = g.maxY - 2 * TextHeight(lib, "M") + 4;
  Bar(lib, machine.video, 1, top, g.maxX - 1, g.maxY - 1);
  Line(lib, machine.video, 0, top, g.maxX, top);
  OutTextAt(lib, machine.video, g.maxX / 2, g.maxY - (TextHeight(lib, "M") + 2), text);
}

void DrawViewingMarks(Machine& machine, const GraphicsState& g) {
  // Redraws the title bar empty, so the marks stand alone on the bar.
  DrawTitleBar(machine, g, "");
  int half = TextWidth(machine.graphics, "M") / 2;
  // With maxX 639, fifth is 127, so the two marks are centred 127 pixels apart.
  int fifth = g.maxX / 5;
  const std::string_view mark = "\x1F";
  OutTextAt(machine.graphics, machine.video, 3 * fifth - half, 2, mark);
  OutTextAt(machine.graphics, machine.video, 2 * fifth - half, 2, mark);
}

}  // namespace dw
