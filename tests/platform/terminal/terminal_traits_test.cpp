// The terminal's traits from the environment, any value of which may be nonsense.
#include "platform/terminal/terminal_traits.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace dw {
namespace {

TEST(TerminalTraits, FromTheEnvironment) {
  // Each case pairs an environment with the traits it must give; trueColour defaults to false, so
  // only the COLORTERM cases spell it out and the others list four booleans.
  struct Case {
    std::map<std::string, std::string> env;
    bool utf8, linuxConsole, dumb, mouse;
    bool trueColour = false;
  };
  // mouseWanted is false only where DEPTHWEAVE_MOUSE is exactly "0": "00" and "1" still want the
  // mouse, and so does an empty environment.
  const Case cases[] = {
      {{}, false, false, false, true},
      {{{"LANG", "en_GB.UTF-8"}, {"TERM", "xterm-256color"}}, true, false, false, true},
      {{{"LANG", "C.utf8"}}, true, false, false, true},
      // LC_ALL wins over LC_CTYPE, which wins over LANG; an empty one does not count.
      {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, false, false, false, true},
      {{{"LC_ALL", ""}, {"LC_CTYPE", "de_DE.UTF-8"}, {"LANG", "C"}}, true, false, false, true},
      {{{"LANG", "en_US.ISO-8859-1"}}, false, false, false, true},
      {{{"TERM", "linux"}}, false, true, false, true},
      {{{"TERM", "linux-16color"}}, false, true, false, true},
      {{{"TERM", "linuxish"}}, false, false, false, true},
      {{{"TERM", "dumb"}}, false, false, true, true},
      {{{"DEPTHWEAVE_MOUSE", "0"}}, false, false, false, false},
      {{{"DEPTHWEAVE_MOUSE", "1"}}, false, false, false, true},
      {{{"DEPTHWEAVE_MOUSE", "00"}}, false, false, false, true},
      {{{"LANG", "\xff\xfe utf"}, {"TERM", ""}}, false, false, false, true},
      // Only the values terminals set say 24-bit colours; anything else is named colours.
      {{{"COLORTERM", "truecolor"}}, false, false, false, true, true},
      {{{"COLORTERM", "24bit"}}, false, false, false, true, true},
      {{{"COLORTERM", "TrueColor"}}, false, false, false, true, false},
      {{{"COLORTERM", "truecolor "}}, false, false, false, true, false},
      {{{"COLORTERM", "yes"}}, false, false, false, true, false},
      {{{"COLORTERM", ""}}, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    // The lambda stands in for the environment: a name missing from the map gives nullptr, like an
    // unset variable, while a name mapped to "" gives an empty string, so the tests can tell an
    // unset variable from an empty one.
    const TerminalTraits traits = ReadTerminalTraits([&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      // The returned pointer points into the case's map, which outlives the call.
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    std::string env;
    // Builds "NAME=value " for each entry, in the map's sorted order, so a failure shows its
    // environment; an empty map gives an empty message.
    for (const auto& [name, value] : c.env) env += name + "=" + value + " ";
    EXPECT_EQ(traits.utf8, c.utf8) << env;
    EXPECT_EQ(traits.linuxConsole, c.linuxConsole) << env;
    EXPECT_EQ(traits.dumb, c.dumb) << env;
    EXPECT_EQ(traits.mouseWanted, c.mouse) << env;
    EXPECT_EQ(traits.trueColour, c.trueColour) << env;
  }
}

}  // namespace
}  // namespace dw
