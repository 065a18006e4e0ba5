// The program in a real xterm emulating a VT340 (sixel graphics, 16 colour registers) on a real
// X server, with its default font of 6 x 13 pixels in 110 x 40 cells: driven with xdotool to a
// white/black view of a sample, the window read back with xwd must hold, dot for dot, the screen
// the batch renderer draws for that picture; the text screens before it are read back through
// xterm's own screen dump.
#include <gtest/gtest.h>
#include <poll.h>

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

class XtermVt340 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::XToolsPresent() || std::system("command -v xterm >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "Xvfb, xterm, xdotool or xwd is not installed (scripts/setup)";
    }
    log = folder / "log.txt";
    ASSERT_TRUE(server.Start(folder.path().string(), log, "1280x1024x24"))
        << "Xvfb did not start:\n"
        << test::ReadFile(log);
    display = server.display;
  }
  void TearDown() override {
    test::Finish(xterm);
    server.Stop();
  }

  std::string X(const std::string& command) { return server.Run(command); }

  // Waits for text in xterm's dump of its screen (print-immediate, bound to Ctrl+F12).
  bool WaitForText(const std::string& text, Clock::duration within = 20s) {
    const auto end = Clock::now() + within;
    do {
      for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().filename().string().rfind("screen", 0) == 0) fs::remove(entry.path());
      }
      X("xdotool key ctrl+F12");
      // xterm writes the dump a little later; a dump read half-written is asked for again.
      std::string dump;
      for (const auto dumped = Clock::now() + 5s; dump.empty() && Clock::now() < dumped;) {
        for (const auto& entry : fs::directory_iterator(folder.path())) {
          if (entry.path().filename().string().rfind("screen", 0) == 0) {
            dump = test::ReadFile(entry.path());
          }
        }
        if (dump.empty()) std::this_thread::sleep_for(10ms);
      }
      if (!dump.empty()) lastText = dump;
      if (dump.find(text) != std::string::npos) return true;
    } while (Clock::now() < end);
    return false;
  }

  // Dots of the window's picture that differ from the expected screen; -1 when no picture.
  long DifferentDots(const std::vector<uint8_t>& expected) {
    return test::DifferentDots(test::ReadXwd(X("xwd -silent -id " + window)), expected);
  }

  test::TempDir folder;
  std::string log, display, window, lastText;
  test::XServer server;
  pid_t xterm = -1;
};

TEST_F(XtermVt340, WhiteBlackViewDotForDot) {
  // What the batch renderer draws for the first picture of the samples.
  const std::vector<uint8_t> expected = test::RenderedScreen(
      std::string(DEPTHWEAVE_SAMPLES) + "/pyramid.rle", folder / "expected.png");
  ASSERT_FALSE(expected.empty());

  const std::string script = folder / "run.sh";
  test::WriteFile(script, "#!/bin/sh\nDEPTHWEAVE_DRIVE_C='" + folder.path().string() +
                              "' DEPTHWEAVE_DRIVE_D='" DEPTHWEAVE_SAMPLES
                              "' DEPTHWEAVE_DRIVE_E= '" +
                              DEPTHWEAVE_BINARY + "' --terminal\necho exit $? > done.txt\n");
  fs::permissions(script, fs::perms::owner_all);
  xterm = test::Spawn(
      {"xterm", "-ti", "vt340", "-geometry", "110x40+0+0", "-xrm",
       "XTerm*printFileImmediate: " + (folder / "screen"), "-xrm",
       "XTerm*VT100.translations: #override Ctrl<Key>F12: print-immediate()", "-e", script},
      {"DISPLAY=" + display}, folder.path().string(), log);
  const auto end = Clock::now() + 20s;
  while (window.empty() && Clock::now() < end) {
    window = X("xdotool search --class xterm | head -1");
    while (!window.empty() && window.back() == '\n') window.pop_back();
    if (window.empty()) std::this_thread::sleep_for(100ms);
  }
  ASSERT_FALSE(window.empty()) << test::ReadFile(log);
  X("xdotool windowfocus " + window);

  // The text screens come first, as in any terminal.
  ASSERT_TRUE(WaitForText("Select drive A - G")) << lastText;
  X("xdotool type d");
  ASSERT_TRUE(WaitForText("View RLE - White/Black")) << lastText;
  X("xdotool key F2");
  ASSERT_TRUE(WaitForText("PYRAMID.RLE")) << lastText;
  X("xdotool key Return");

  long different = -1;
  const auto shown = Clock::now() + 30s;
  do {
    std::this_thread::sleep_for(200ms);
    different = DifferentDots(expected);
  } while (different != 0 && Clock::now() < shown);
  EXPECT_EQ(different, 0) << test::ReadFile(log);

  // Made smaller than the screen's 640 x 480 pixels, the window gets a notice; made as large as
  // it was, the picture again.
  const std::string size = X("xdotool getwindowgeometry --shell " + window);
  const auto number = [&size](const std::string& name) {
    const size_t at = size.find(name + "=");
    return at == std::string::npos ? 0 : std::atoi(size.c_str() + at + name.size() + 1);
  };
  const int width = number("WIDTH"), height = number("HEIGHT");
  // Under load an outside resize of the xterm (there is no window manager) has now and then not
  // shown, the screen dump still holding the text laid out for 110 columns; the window is then
  // made smaller a second time, and the geometry is printed if that too shows nothing.
  bool notice = false;
  for (int narrower : {60, 90}) {
    X("xdotool windowsize " + window + " " + std::to_string(width - narrower) + " " +
      std::to_string(height));
    notice = WaitForText("please make the window larger", narrower == 60 ? 10s : 20s);
    if (notice) break;
  }
  EXPECT_TRUE(notice) << lastText << "\n" << X("xdotool getwindowgeometry " + window);
  X("xdotool windowsize " + window + " " + std::to_string(width) + " " + std::to_string(height));
  const auto again = Clock::now() + 30s;
  do {
    std::this_thread::sleep_for(200ms);
    different = DifferentDots(expected);
  } while (different != 0 && Clock::now() < again);
  EXPECT_EQ(different, 0) << test::ReadFile(log);

  // Back to text: the image is taken away and the menu drawn again.
  X("xdotool key Return");
  EXPECT_TRUE(WaitForText("Generate PostScript file")) << lastText;
}

}  // namespace
}  // namespace dw
