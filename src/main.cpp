// Entry point: a command word runs a batch command; without one the interactive program starts.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
  // A file size limit must show up as a failed write, not kill the process half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  int code = dw::RunCommandLine(args, std::cout, std::cerr);
  if (code < 0) {
    std::cerr << "depthweave: the interactive program is not available in this build yet; "
                 "see depthweave --help\n";
    return 2;
  }
  return code;
}
