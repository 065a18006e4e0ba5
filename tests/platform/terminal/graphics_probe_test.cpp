// Replies to the graphics queries taken out of what the terminal sends, keys typed meanwhile
// kept, and the protocol chosen from them or from DEPTHWEAVE_GRAPHICS.
#include "platform/terminal/graphics_probe.h"

#include <gtest/gtest.h>

#include "platform/terminal/input_parser.h"

namespace dw {
namespace {

TEST(GraphicsProbe, AnswersAreNotedAndKeysKept) {
  struct Case {
    const char* name;
    // Each string is passed to its own ParseTerminalInput call, so the parser must carry half-read
    // sequences from one call to the next.
    std::vector<std::string> reads;  // as the terminal's bytes arrive
    bool kitty, seen, sixel;
    int areaW, areaH, cellW, cellH;
    size_t keys;  // inputs that were no answer
  } cases[] = {
      {"xterm as a VT340",
       {"\x1b[4;500;800t\x1b[6;20;10t\x1b[?63;1;2;4;6;9;15;22c"},
       false,
       true,
       true,
       800,
       500,
       10,
       20,
       0},
      {"kitty", {"\x1b_Gi=31;OK\x1b\\\x1b[?62;c"}, true, true, false, 0, 0, 0, 0, 0},
      {"kitty's refusal",
       {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c"},
       false,
       true,
       false,
       0,
       0,
       0,
       0,
       0},
      {"another image's answer", {"\x1b_Gi=7;OK\x1b\\"}, false, false, false, 0, 0, 0, 0, 0},
      {"plain terminal", {"\x1b[?1;2c"}, false, true, false, 0, 0, 0, 0, 0},
      {"split anywhere",
       {"\x1b", "_Gi=3", "1;OK\x1b", "\\\x1b[?6", "2;4c"},
       true,
       true,
       true,
       0,
       0,
       0,
       0,
       0},
      {"keys typed between", {"a\x1b[A\x1b[?62;4cq"}, false, true, true, 0, 0, 0, 0, 3},
      {"sixel number inside another", {"\x1b[?64;44;14c"}, false, true, false, 0, 0, 0, 0, 0},
      {"other window reports", {"\x1b[8;25;80t\x1b[3;1;1t"}, false, false, false, 0, 0, 0, 0, 0},
  };
  // A fresh parser and fresh replies are used for each case, so no state leaks between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputParser parser;
    TerminalReplies replies;
    size_t keys = 0;
    for (const std::string& bytes : c.reads) {
      std::vector<TerminalInput> got;
      ParseTerminalInput(parser, bytes, got);
      for (const TerminalInput& input : got) {
        // An input counts as an answer when NoteGraphicsAnswer takes it or when it is a primary
        // attributes reply, and anything else counts as a key. In "keys typed between", the a, the
        // up arrow and the q make 3.
        const bool answer =
            NoteGraphicsAnswer(replies, input) || input.kind == TerminalInput::Kind::PrimaryReply;
        if (!answer) ++keys;
      }
    }
    // Only the answer for image 31 with OK sets kittyAnswered: i=7 and ENOTSUPPORTED leave it
    // false. Sixel comes only from a parameter of exactly 4 in the primary reply, so 44 and 14 do
    // not count.
    EXPECT_EQ(replies.kittyAnswered, c.kitty);
    EXPECT_EQ(replies.attributesSeen, c.seen);
    EXPECT_EQ(replies.sixel, c.sixel);
    // The report 4;H;W t fills the area and 6;H;W t fills the cell, height first. For example,
    // 4;500;800 gives areaHeight 500 and areaWidth 800. Other report numbers, such as 8 and 3,
    // fill neither.
    EXPECT_EQ(replies.areaWidth, c.areaW);
    EXPECT_EQ(replies.areaHeight, c.areaH);
    EXPECT_EQ(replies.cellWidth, c.cellW);
    EXPECT_EQ(replies.cellHeight, c.cellH);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(GraphicsProbe, ChoiceFollowsTheOverrideThenTheReplies) {
  TerminalReplies both;
  both.kittyAnswered = both.sixel = true;
  TerminalReplies sixel;
  sixel.sixel = true;
  struct Case {
    const char* override;
    const TerminalReplies& replies;
    TerminalGraphics expected;
    bool problem;
  } cases[] = {
      {nullptr, both, TerminalGraphics::Kitty, false},
      {nullptr, sixel, TerminalGraphics::Sixel, false},
      {nullptr, TerminalReplies{}, TerminalGraphics::None, false},
      {"", sixel, TerminalGraphics::Sixel, false},
      {"none", both, TerminalGraphics::None, false},
      {"sixel", both, TerminalGraphics::Sixel, false},
      {"kitty", TerminalReplies{}, TerminalGraphics::Kitty, false},
      {"Sixel!", sixel, TerminalGraphics::Sixel, true},
  };
  // A known override name wins over the replies, so "kitty" is chosen even with no reply. An unset
  // or empty override falls back to the replies, where kitty is preferred to sixel. An
  // unrecognised value, "Sixel!", also falls back to the replies.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.override ? c.override : "(unset)");
    std::string problem;
    EXPECT_EQ(ChooseTerminalGraphics(c.override, c.replies, problem), c.expected);
    // Only the unrecognised override fills in the problem text.
    EXPECT_EQ(!problem.empty(), c.problem);
  }
}

}  // namespace
}  // namespace dw
