// Which front end starts: flags first, then DEPTHWEAVE_FRONTEND, then what answers.
#include "launch/front_end_choice.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

bool Yes() {
  return true;
}
bool No() {
  return false;
}

TEST(ChooseFrontEnd, FlagsThenVariableThenWhatAnswers) {
  struct Case {
    const char* what;
    std::string flag;
    const char* variable;
    bool windowBuilt, display, terminal;
    FrontEndKind expected;
  };
  using K = FrontEndKind;
  const Case cases[] = {
      {"display answers", "", nullptr, true, true, true, K::Window},
      {"no display, on a terminal", "", nullptr, true, false, true, K::Terminal},
      {"neither", "", nullptr, true, false, false, K::None},
      {"no window in this build", "", nullptr, false, true, true, K::Terminal},
      {"--terminal beats a display", "--terminal", nullptr, true, true, true, K::Terminal},
      {"--terminal without a terminal", "--terminal", nullptr, true, true, false, K::None},
      {"--window without a display still tries", "--window", nullptr, true, false, true, K::Window},
      {"--window in a build without it", "--window", nullptr, false, true, true, K::None},
      {"variable: terminal", "", "terminal", true, true, true, K::Terminal},
      {"variable: headless", "", "headless", true, true, true, K::Headless},
      {"variable: window", "", "window", true, false, true, K::Window},
      {"variable: nonsense", "", "tty", true, true, true, K::None},
      {"empty variable is unset", "", "", true, false, true, K::Terminal},
      {"flag beats variable", "--window", "terminal", true, true, true, K::Window},
  };
  for (const Case& c : cases) {
    Surroundings around;
    around.frontEndVariable = c.variable;
    around.windowBuilt = c.windowBuilt;
    around.terminalBuilt = true;
    around.displayAnswers = c.display ? Yes : No;
    around.onTerminal = c.terminal ? Yes : No;
    const FrontEndChoice choice = ChooseFrontEnd(c.flag, around);
    EXPECT_EQ(choice.kind, c.expected) << c.what;
    EXPECT_EQ(choice.problem.empty(), c.expected != K::None) << c.what;
  }
}

}  // namespace
}  // namespace dw
