// The progress line's text: the bar, the share done and the time left as the pace so far gives
// it, always narrower than the terminal.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace dw {
namespace {

TEST(ProgressLine, BarShareAndTimeLeftWithinTheTerminal) {
  struct Case {
    double done, elapsed;
    int columns;
    std::string line;
  };
  const std::string empty(40, '.'), full(40, '#');
  const std::string half = std::string(20, '#') + std::string(20, '.');
  for (const Case& c : {
           Case{0, 0, 80, "[" + empty + "] 0%"},
           Case{0.5, 10, 80, "[" + half + "] 50%  10 s left"},
           Case{0.5, 10.2, 80, "[" + half + "] 50%  11 s left"},  // rounded up
           Case{0.25, 30, 80, "[##########" + std::string(30, '.') + "] 25%  1 min 30 s left"},
           Case{0.001, 10, 80, "[" + empty + "] 0%  2 h 46 min left"},
           Case{1, 5, 80, "[" + full + "] 100%"},
           Case{1.5, 5, 80, "[" + full + "] 100%"},
           Case{NAN, 5, 80, "[" + empty + "] 0%"},
           Case{0.5, 10, 30, "[######......] 50%  10 s left"},  // 29 wide
           Case{0.5, 10, 20, "50%  10 s left"},
           Case{0.5, 10, 8, "50%"},
           Case{0.5, 10, 3, ""},
       }) {
    const std::string line = ProgressLine(c.done, c.elapsed, c.columns);
    EXPECT_EQ(line, c.line) << c.done << " after " << c.elapsed << " s in " << c.columns;
    EXPECT_LT(static_cast<int>(line.size()), std::max(c.columns, 1));
  }
}

}  // namespace
}  // namespace dw
