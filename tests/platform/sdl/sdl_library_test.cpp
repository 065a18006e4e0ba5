// SDL2 is loaded only when the window is wanted: a batch command never loads it, and without a
// usable library the window is refused in one line (or, unasked for, left for the terminal)
// instead of the program crashing. The other tests of this program call SDL as the front end
// does, through the same loader, which every run of them loads first.
#include "platform/sdl/sdl_library.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/ordinary_user.h"
#include "support/test_files.h"

namespace dw {
namespace {

class SdlLoaded : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(LoadSdlLibrary(problem)) << problem;
  }
};

[[maybe_unused]] ::testing::Environment* const kSdlLoaded =
    ::testing::AddGlobalTestEnvironment(new SdlLoaded);

struct ProgramRun {
  int code = -1;
  std::string out, err;
};

// Runs the program with its standard input from /dev/null and nothing of the test's display or
// front-end choice in its environment; `environment` is added ("NAME=value ...").
ProgramRun RunDepthweave(const test::TempDir& folder, const std::string& environment,
                         const std::string& arguments) {
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u DEPTHWEAVE_FRONTEND " + environment +
      " " + test::ShellQuoted(DEPTHWEAVE_BINARY) + " " + arguments + " </dev/null >" +
      test::ShellQuoted(folder / "out") + " 2>" + test::ShellQuoted(folder / "err");
  const int status = std::system(command.c_str());
  ProgramRun run;
  if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
  run.out = test::ReadFile(folder / "out");
  run.err = test::ReadFile(folder / "err");
  return run;
}

TEST(SdlLibrary, ABatchCommandLoadsNoSdl) {
  // The dynamic loader names every library it loads, needed or opened later.
  test::TempDir folder;
  const ProgramRun run = RunDepthweave(folder, "LD_DEBUG=files", "--version");
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_NE(run.err.find("file=libc.so.6"), std::string::npos) << "no loader output:\n" << run.err;
  EXPECT_EQ(run.err.find("libSDL2"), std::string::npos) << run.err;
}

TEST(SdlLibrary, WithoutAUsableLibraryTheWindowIsRefusedInOneLine) {
  // A file that is no library, found first under SDL's name: the library cannot be loaded.
  test::TempDir folder;
  const std::string fake = folder / kSdlLibraryFile;
  test::WriteFile(fake, "");
  const std::string environment =
      "DISPLAY=:0 LD_LIBRARY_PATH=" + test::ShellQuoted(folder.path().string());
  const std::string needs =
      "depthweave: the window needs the SDL2 library (" + std::string(kSdlLibraryFile) + "): ";
  struct Case {
    std::string environment, arguments, message;
  };
  const Case cases[] = {
      {"", "--window", needs},
      {"DEPTHWEAVE_FRONTEND=window", "", needs},
      // Not asked for, the window does not answer; the terminal would be next, but there is
      // none either.
      {"", "", "depthweave: no display answers and standard input and output are not a terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment + " depthweave " + c.arguments);
    const ProgramRun run = RunDepthweave(folder, environment + " " + c.environment, c.arguments);
    EXPECT_EQ(run.code, 2) << run.err;
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    if (c.message == needs) {
      EXPECT_NE(run.err.find(fake), std::string::npos) << "the file is not named: " << run.err;
    }
    EXPECT_EQ(run.out, "");
  }
}

TEST(SdlLibrary, AnotherLibraryIsRefusedNamingWhatItLacks) {
  struct Case {
    const char* file;
    bool usable;
    std::string found;  // in the problem
  };
  const Case cases[] = {
      {kSdlLibraryFile, true, ""},
      {"libdepthweave-none.so.0", false, "libdepthweave-none.so.0"},
      // A library that loads but has none of SDL's functions, as an SDL2 too old would lack some.
      {"libz.so.1", false, "undefined symbol: SDL_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string problem;
    EXPECT_EQ(CheckSdlLibrary(c.file, problem), c.usable) << problem;
    if (c.usable) continue;
    EXPECT_EQ(problem.rfind("the window needs the SDL2 library (" + std::string(c.file) + "): ", 0),
              0u)
        << problem;
    EXPECT_NE(problem.find(c.found), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace dw
