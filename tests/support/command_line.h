// Running a whole command line in the test's process, with what it printed kept.
#pragma once

#include <sstream>
#include <string>

#include "cli/commands.h"

namespace dw::test {

struct Outcome {
  int code;
  std::string out, err;
};

inline Outcome RunCli(const Arguments& args) {
  std::ostringstream out, err;
  const int code = RunCommandLine(args, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace dw::test
