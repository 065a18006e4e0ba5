// Whether the terminal's answers allow the mouse, and its reports as driver motion and buttons.
#include "platform/terminal/terminal_mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dw {
namespace {

std::vector<TerminalInput> Parsed(const std::string& bytes) {
  InputParser parser;
  std::vector<TerminalInput> out;
  ParseTerminalInput(parser, bytes, out);
  return out;
}

TEST(TerminalMouse, SwitchedOnOnlyWhereTheTerminalAnswersForIt) {
  struct Case {
    const char* terminal;
    std::string answers;
    bool mouse;
  };
  const Case cases[] = {
      {"xterm", "\x1b[?1003;2$y\x1b[?1006;2$y\x1b[>41;379;0c\x1b[?64;1;2c", true},
      {"one that knows the mode query but not the mode", "\x1b[?1003;0$y\x1b[>1;2c\x1b[?62c",
       false},
      {"tmux: no mode answer, but it names itself", "\x1b[>84;0;0c\x1b[?1;2c", true},
      {"the Linux console: only the primary answer", "\x1b[?6c", false},
      {"no answer at all", "", false},
  };
  for (const Case& c : cases) {
    MouseAnswers answers;
    for (const TerminalInput& in : Parsed(c.answers)) EXPECT_TRUE(NoteMouseAnswer(answers, in));
    EXPECT_EQ(TerminalReportsMouse(answers), c.mouse) << c.terminal;
  }
  MouseAnswers answers;
  EXPECT_FALSE(NoteMouseAnswer(answers, Parsed("a")[0])) << "a key typed meanwhile";
}

TEST(TerminalMouse, ReportsMoveThePointerAndSetTheButtons) {
  struct Step {
    std::string report;
    int dx, dy;
    uint16_t buttons;
  };
  // Each cell is 8 of the driver's units; a move with a button held keeps it held.
  const Step steps[] = {
      {"\x1b[<35;40;13M", 0, 0, 0},  // the first report only says where the pointer is
      {"\x1b[<35;41;13M", 8, 0, 0},  // one cell right
      {"\x1b[<35;39;10M", -16, -24, 0},
      {"\x1b[<0;39;10M", 0, 0, 1},   // left down
      {"\x1b[<32;39;11M", 0, 8, 1},  // dragged down one row
      {"\x1b[<2;39;11M", 0, 0, 3},   // right down as well
      {"\x1b[<0;39;11m", 0, 0, 2},   // left up
      {"\x1b[<64;39;11M", 0, 0, 2},  // the wheel is no button
      {"\x1b[<1;39;11M", 0, 0, 2},   // nor is the middle button
      {"\x1b[<2;39;11m", 0, 0, 0},
      {"\x1b[M G+", 0, 0, 1},  // the legacy encoding: left down at the same cell
      {"\x1b[M#G+", 0, 0, 0},  // its release
  };
  MouseTracker tracker;
  for (const Step& s : steps) {
    const std::vector<TerminalInput> in = Parsed(s.report);
    ASSERT_EQ(in.size(), 1u);
    const MouseChange change = TrackMouse(tracker, in[0]);
    EXPECT_EQ(change.dx, s.dx) << s.report.substr(1);
    EXPECT_EQ(change.dy, s.dy) << s.report.substr(1);
    EXPECT_EQ(tracker.buttons, s.buttons) << s.report.substr(1);
  }
}

TEST(TerminalMouse, AQuickClickIsSeenOnce) {
  MouseTracker tracker;
  // Press and release arrive before the program looks: it still sees the button down once.
  TrackMouse(tracker, Parsed("\x1b[<0;10;10M")[0]);
  TrackMouse(tracker, Parsed("\x1b[<0;10;10m")[0]);
  BeginMouseLook(tracker);
  EXPECT_EQ(ButtonsForProgram(tracker), 1);
  EndMouseLook(tracker);
  BeginMouseLook(tracker);
  EXPECT_EQ(ButtonsForProgram(tracker), 0);
  EndMouseLook(tracker);
  // A button held across looks is down as long as it is held.
  TrackMouse(tracker, Parsed("\x1b[<2;10;10M")[0]);
  for (int look = 0; look < 3; ++look) {
    BeginMouseLook(tracker);
    EXPECT_EQ(ButtonsForProgram(tracker), 2);
    EndMouseLook(tracker);
  }
  TrackMouse(tracker, Parsed("\x1b[<2;10;10m")[0]);
  BeginMouseLook(tracker);
  EXPECT_EQ(ButtonsForProgram(tracker), 0);
}

}  // namespace
}  // namespace dw
