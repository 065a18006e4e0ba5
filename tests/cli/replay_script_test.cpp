// Key scripts: characters, named keys, mouse events, counts and comments, and their errors.
#include "cli/replay_script.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

using Kind = ScriptEvent::Kind;

TEST(ReplayScript, EventsOfAScript) {
  std::deque<ScriptEvent> events;
  // The script has a comment on its first line, a CRLF line end, an indented comment, and a '#'
  // after text on a line. The expected list shows that this last '#' is typed as a key and does
  // not start a comment.
  const std::string script =
      "# choose drive C and look at the menu\n"
      "c <Enter> {3}<Esc>\r\n"
      "   # an indented comment\n"
      "<lt><F10><PgDn> a#\n"
      "<MouseUp><LeftClick><RightClick>\n";
  ASSERT_EQ(ParseReplayScript(script, events), "");
  struct Expected {
    Kind kind;
    uint8_t key, scanCode;
    int afterPolls;
  };
  // Enter and Esc give an ASCII code with scan code 0, while F10 and PgDn give key 0 with a scan
  // code. afterPolls stays -1 unless a {N} prefix sets it, as {3} does for the Esc that follows
  // it.
  const Expected expected[] = {
      {Kind::Key, 'c', 0, -1},      {Kind::Key, 13, 0, -1},       {Kind::Key, 27, 0, 3},
      {Kind::Key, '<', 0, -1},      {Kind::Key, 0, 68, -1},       {Kind::Key, 0, 81, -1},
      {Kind::Key, 'a', 0, -1},      {Kind::Key, '#', 0, -1},      {Kind::MouseMove, 0, 0, -1},
      {Kind::MouseClick, 0, 0, -1}, {Kind::MouseClick, 0, 0, -1},
  };
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(events[i].key, expected[i].key) << i;
    EXPECT_EQ(events[i].scanCode, expected[i].scanCode) << i;
    EXPECT_EQ(events[i].afterPolls, expected[i].afterPolls) << i;
  }
  // MouseUp moves with a negative dy, and the left and right clicks carry button values 1 and 2.
  EXPECT_LT(events[8].dy, 0);
  EXPECT_EQ(events[9].buttons, 1);
  EXPECT_EQ(events[10].buttons, 2);
}

TEST(ReplayScript, ErrorsNameTheLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  // Each message names its line, counted from 1. A '<' followed by a space is refused like an
  // unclosed name rather than typed, and a {N} needs a key after it on the same line.
  const Case cases[] = {
      {"a\n<Foo>", "line 2: unknown key <Foo>"},
      {"<Enter", "line 1: a < without its > (the < key itself is typed as <Lt>)"},
      {"a < b", "line 1: a < without its > (the < key itself is typed as <Lt>)"},
      {"{x}a", "line 1: expected {N} with a whole number N"},
      {"{2}", "line 1: {N} at the end of a line, with no key after it"},
      {"\xC3\xA9", "line 1: only printable ASCII characters and named keys can be typed"},
  };
  for (const Case& c : cases) {
    std::deque<ScriptEvent> events;
    EXPECT_EQ(ParseReplayScript(c.script, events), c.error) << c.script;
  }
}

}  // namespace
}  // namespace dw
