// Colour in messages: only the "depthweave COMMAND:" prefix, only on a terminal, never with
// NO_COLOR or a dumb terminal.
#include "cli/message_colour.h"

#include <gtest/gtest.h>

#include <sstream>

namespace dw {
namespace {

TEST(MessageColour, OnlyOnATerminalAndNeverWithNoColor) {
  struct Case {
    bool terminal;
    // A null pointer stands for an unset variable; the second case shows that an empty NO_COLOR
    // still allows colour, and the last that an unset TERM does too.
    const char* noColor;
    const char* term;
    bool colour;
  } cases[] = {
      {true, nullptr, "xterm-256color", true},
      {true, "", "xterm", true},
      {true, "1", "xterm", false},
      {true, nullptr, "dumb", false},
      {false, nullptr, "xterm", false},
      {true, nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessagesInColour(c.terminal, c.noColor, c.term), c.colour)
        << c.terminal << " " << (c.noColor ? c.noColor : "(unset)") << " "
        << (c.term ? c.term : "(unset)");
  }
}

TEST(MessageColour, OnlyTheMessagePrefixIsColoured) {
  std::ostringstream target;
  {
    // The inner block ends err's life before target is read, so whatever it still holds, such as
    // the unfinished "dep", has reached target by then.
    ColouredMessageStream err(target);
    // Only lines that begin with "depthweave", an optional command word and a colon count as
    // messages; "depthweavex" without a colon and the cut-off "dep" stay plain.
    err << "depthweave ps: a.rle: checksum error\n"
        << "Try 'depthweave ps --help'.\n"
        << "depthweave: unknown command 'x'\n"
        << "depthweavex no colon here and a long line of text that goes on\n"
        << "dep";
  }
  // The ANSI codes for bold red and reset wrap the prefix up to and including its colon, leaving
  // the space after it uncoloured.
  EXPECT_EQ(target.str(),
            "\x1b[1;31mdepthweave ps:\x1b[0m a.rle: checksum error\n"
            "Try 'depthweave ps --help'.\n"
            "\x1b[1;31mdepthweave:\x1b[0m unknown command 'x'\n"
            "depthweavex no colon here and a long line of text that goes on\n"
            "dep");
}

}  // namespace
}  // namespace dw
