// The program in a real kitty on a real X server (software OpenGL): driven with xdotool to a
// white/black view of a sample, the window read back with xwd must hold, dot for dot, the screen
// the batch renderer draws. Everything after the view's first frame reaches kitty as edits of
// its image, so the closing prompt shows only where kitty applied them. The text screens are
// read back through kitty's remote control.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "screen_shots.h"
#include "support/test_files.h"
#include "support/x_clients.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class Kitty : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::XToolsPresent() || std::system("command -v kitty >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "Xvfb, kitty, xdotool or xwd is not installed (scripts/setup)";
    }
    log = folder / "log.txt";
    ASSERT_TRUE(server.Start(folder.path().string(), log, "1280x1024x24"))
        << "Xvfb did not start:\n"
        << test::ReadFile(log);
  }
  void TearDown() override {
    test::Finish(kitty);
    server.Stop();
  }

  std::string X(const std::string& command) { return server.Run(command); }

  // Waits for text on kitty's screen.
  bool WaitForText(const std::string& text) {
    const auto end = Clock::now() + 20s;
    do {
      lastText = X("kitty @ --to 'unix:" + (folder / "kitty.sock") + "' get-text");
      if (lastText.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(100ms);
    } while (Clock::now() < end);
    return false;
  }

  test::TempDir folder;
  std::string log, window, lastText;
  test::XServer server;
  pid_t kitty = -1;
};

TEST_F(Kitty, WhiteBlackViewGrowsByEditsToTheRenderedScreen) {
  const std::vector<uint8_t> expected = test::RenderedScreen(
      std::string(DEPTHWEAVE_SAMPLES) + "/pyramid.rle", folder / "expected.png");
  ASSERT_FALSE(expected.empty());

  const std::string script = folder / "run.sh";
  test::WriteFile(script, "#!/bin/sh\nDEPTHWEAVE_DRIVE_C='" + folder.path().string() +
                              "' DEPTHWEAVE_DRIVE_D='" DEPTHWEAVE_SAMPLES
                              "' DEPTHWEAVE_DRIVE_E= '" +
                              DEPTHWEAVE_BINARY + "' --terminal\necho exit $? > done.txt\n");
  fs::permissions(script, fs::perms::owner_all);
  // Kitty's configuration, cache and runtime files go in the test's folder, not the home's.
  const std::string home = folder.path().string();
  kitty = test::Spawn(
      {"kitty", "--config", "NONE", "-o", "initial_window_width=1000", "-o",
       "initial_window_height=800", "-o", "remember_window_size=no", "-o",
       "allow_remote_control=yes", "--listen-on", "unix:" + (folder / "kitty.sock"), script},
      {"DISPLAY=" + server.display, "LIBGL_ALWAYS_SOFTWARE=1", "XDG_CONFIG_HOME=" + home,
       "XDG_CACHE_HOME=" + home, "XDG_RUNTIME_DIR=" + home, "KITTY_CONFIG_DIRECTORY=" + home},
      home, log);
  // Kitty's window is looked for once its screen is up: it opens others for a moment before.
  ASSERT_TRUE(WaitForText("Select drive A - G")) << lastText << test::ReadFile(log);
  window = X("xdotool search --onlyvisible --class kitty | tail -1");
  while (!window.empty() && window.back() == '\n') window.pop_back();
  ASSERT_FALSE(window.empty()) << test::ReadFile(log);
  X("xdotool windowfocus --sync " + window);

  X("xdotool type d");
  ASSERT_TRUE(WaitForText("View RLE - White/Black")) << lastText;
  X("xdotool key F2");
  ASSERT_TRUE(WaitForText("PYRAMID.RLE")) << lastText;
  X("xdotool key Return");

  long different = -1;
  const auto shown = Clock::now() + 30s;
  do {
    std::this_thread::sleep_for(200ms);
    different = test::DifferentDots(test::ReadXwd(X("xwd -silent -id " + window)), expected);
  } while (different != 0 && Clock::now() < shown);
  EXPECT_EQ(different, 0) << test::ReadFile(log);

  // Back to text: the image is deleted and the menu drawn again.
  X("xdotool key Return");
  EXPECT_TRUE(WaitForText("Generate PostScript file")) << lastText;
}

}  // namespace
}  // namespace dw
