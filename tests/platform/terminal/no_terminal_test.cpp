// Without a display and without a terminal there is nowhere to show the program: one line says
// so and the exit code is 2, also when the terminal is asked for by name.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/test_files.h"

namespace dw {
namespace {

TEST(NoTerminal, OneLineAndExitCode2) {
  test::TempDir folder;
  for (const std::string arguments : {"", " --terminal"}) {
    SCOPED_TRACE(arguments);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u DEPTHWEAVE_FRONTEND '" +
                                std::string(DEPTHWEAVE_BINARY) + "'" + arguments +
                                " </dev/null >'" + (folder / "out") + "' 2>'" + (folder / "err") +
                                "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string err = test::ReadFile(folder / "err");
    EXPECT_EQ(err.rfind("depthweave: ", 0), 0u) << err;
    EXPECT_NE(err.find("terminal"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(test::ReadFile(folder / "out"), "");
  }
}

}  // namespace
}  // namespace dw
