// Which front end starts: flags first, then DEPTHWEAVE_FRONTEND, then what answers.
#include "launch/front_end_choice.h"

#include <gtest/gtest.h>

#include <array>

namespace dw {
namespace {

// Yes and No are plain functions, so the table's canOpenHere can be handed either one, picked when
// the table is built.
bool Yes() {
  return true;
}
bool No() {
  return false;
}

// A table like the program's: a window tried when asked for, a terminal refused where there is
// none, a headless front end only the variable asks for.
std::array<FrontEndEntry, 3> Table(bool windowBuilt, bool display, bool terminal) {
  // The entries run window, terminal, headless. Only the terminal sets askedNeedsCanOpen, so the
  // cases expect --terminal to be refused without a terminal while --window is still chosen
  // without a display. Headless has no flag and no startsUnasked text, and only the variable picks
  // it.
  return {{
      {.name = "window",
       .flag = "--window",
       .built = windowBuilt,
       .notBuilt = "no window here",
       .canOpenHere = display ? Yes : No,
       .cannotOpen = "no display answers",
       .startsUnasked = "in a window"},
      {.name = "terminal",
       .flag = "--terminal",
       .built = true,
       .canOpenHere = terminal ? Yes : No,
       .cannotOpen = "standard input and output are not a terminal",
       .askedNeedsCanOpen = true,
       .startsUnasked = "in the terminal"},
      {.name = "headless", .built = true},
  }};
}

// Each case gives the flag, the variable's value (nullptr when unset) and the three table
// switches, and names the front end expected.
TEST(ChooseFrontEnd, FlagsThenVariableThenWhatAnswers) {
  struct Case {
    const char* what;
    std::string flag;
    const char* variable;
    bool windowBuilt, display, terminal;
    const char* expected;  // the chosen front end's name, nullptr for none
  };
  const Case cases[] = {
      {"display answers", "", nullptr, true, true, true, "window"},
      {"no display, on a terminal", "", nullptr, true, false, true, "terminal"},
      {"neither", "", nullptr, true, false, false, nullptr},
      {"no window in this build", "", nullptr, false, true, true, "terminal"},
      {"--terminal beats a display", "--terminal", nullptr, true, true, true, "terminal"},
      {"--terminal without a terminal", "--terminal", nullptr, true, true, false, nullptr},
      {"--window without a display still tries", "--window", nullptr, true, false, true, "window"},
      {"--window in a build without it", "--window", nullptr, false, true, true, nullptr},
      {"variable: terminal", "", "terminal", true, true, true, "terminal"},
      {"variable: headless", "", "headless", true, true, true, "headless"},
      {"variable: window", "", "window", true, false, true, "window"},
      {"variable: nonsense", "", "tty", true, true, true, nullptr},
      {"empty variable is unset", "", "", true, false, true, "terminal"},
      {"flag beats variable", "--window", "terminal", true, true, true, "window"},
  };
  // A fresh table is built for every case, because canOpenHere and built are fixed at
  // construction.
  for (const Case& c : cases) {
    const auto table = Table(c.windowBuilt, c.display, c.terminal);
    const FrontEndChoice choice = ChooseFrontEnd(c.flag, c.variable, table);
    // A null front end or a null expectation is mapped to "none" so that EXPECT_STREQ compares two
    // strings.
    EXPECT_STREQ(choice.frontEnd ? choice.frontEnd->name : "none", c.expected ? c.expected : "none")
        << c.what;
    // A choice carries a problem exactly when no front end was chosen, and never both.
    EXPECT_EQ(choice.problem.empty(), c.expected != nullptr) << c.what;
  }
}

// Each refusal says why in one line, the lists in them made from the table.
TEST(ChooseFrontEnd, RefusalsSayWhy) {
  struct Case {
    std::string flag;
    const char* variable;
    bool windowBuilt, display, terminal;
    const char* problem;
  };
  // The last two cases expect the same sentence when the window is not built and when no display
  // answers, as long as nothing can start unasked.
  const Case cases[] = {
      {"--window", nullptr, false, true, true, "no window here"},
      {"--terminal", nullptr, true, true, false, "standard input and output are not a terminal"},
      {"", "tty", true, true, true, "DEPTHWEAVE_FRONTEND must be window, terminal or headless"},
      {"", nullptr, true, false, false,
       "no display answers and standard input and output are not a terminal, so there is "
       "nowhere to show the program"},
      {"", nullptr, false, true, false,
       "no display answers and standard input and output are not a terminal, so there is "
       "nowhere to show the program"},
  };
  for (const Case& c : cases) {
    const auto table = Table(c.windowBuilt, c.display, c.terminal);
    // Only the flag is streamed on failure, so the cases with an empty flag print no extra hint.
    EXPECT_EQ(ChooseFrontEnd(c.flag, c.variable, table).problem, c.problem) << c.flag;
  }
}

}  // namespace
}  // namespace dw
