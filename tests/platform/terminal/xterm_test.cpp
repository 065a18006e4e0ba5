// The program in a real xterm emulating a VT340 (sixel graphics, 16 colour registers) on a real
// X server: driven with xdotool to a white/black view of a sample, the window read back with
// xwd must hold, dot for dot, the screen the batch renderer draws for that picture; the text
// screens before it are read back through xterm's own screen dump.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/commands.h"
#include "platform/video/video_memory.h"
#include "support/images.h"
#include "support/test_files.h"
#include "support/x_clients.h"
#include "support/xwd_image.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The palette colour nearest to a pixel: the terminal rounds the registers' percentages.
int NearestColour(uint32_t rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int c = 0; c < 16; ++c) {
    long d = 0;
    for (int shift : {16, 8, 0}) {
      const long diff = static_cast<long>(rgb >> shift & 0xFF) - (kPaletteRgb[c] >> shift & 0xFF);
      d += diff * diff;
    }
    if (bestDistance < 0 || d < bestDistance) best = c, bestDistance = d;
  }
  return best;
}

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
  bool WaitForText(const std::string& text) {
    const auto end = Clock::now() + 20s;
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
    const test::XwdImage shot = test::ReadXwd(X("xwd -silent -id " + window));
    if (shot.rgb.empty()) return -1;
    // The picture's corner: the first pixel of the frame's white corner in its colours.
    for (int y = 0; y + kScreenHeight <= shot.height; ++y) {
      for (int x = 0; x + kScreenWidth <= shot.width; ++x) {
        if (NearestColour(shot.rgb[y * shot.width + x]) != expected[0]) continue;
        if (NearestColour(shot.rgb[(y + 2) * shot.width + x + 2]) != expected[2 * 640 + 2]) {
          continue;
        }
        long different = 0;
        for (int py = 0; py < kScreenHeight; ++py) {
          for (int px = 0; px < kScreenWidth; ++px) {
            different += NearestColour(shot.rgb[(y + py) * shot.width + x + px]) !=
                         expected[py * kScreenWidth + px];
          }
        }
        if (different < 1000) return different;
      }
    }
    return -1;
  }

  test::TempDir folder;
  std::string log, display, window, lastText;
  test::XServer server;
  pid_t xterm = -1;
};

TEST_F(XtermVt340, WhiteBlackViewDotForDot) {
  // What the batch renderer draws for the first picture of the samples.
  const std::string png = folder / "expected.png";
  std::ostringstream out, err;
  ASSERT_EQ(RunCommandLine({"render", std::string(DEPTHWEAVE_SAMPLES) + "/pyramid.rle", "-o", png,
                            "--view", "white-black"},
                           out, err),
            0)
      << err.str();
  const test::Image image = test::ReadImage(png, PNG_FORMAT_RGB);
  std::vector<uint8_t> expected(kScreenWidth * kScreenHeight);
  for (size_t i = 0; i < expected.size(); ++i) {
    expected[i] = static_cast<uint8_t>(NearestColour(
        image.pixels[3 * i] << 16 | image.pixels[3 * i + 1] << 8 | image.pixels[3 * i + 2]));
  }

  const std::string script = folder / "run.sh";
  test::WriteFile(script, "#!/bin/sh\nDEPTHWEAVE_DRIVE_C='" + folder.path().string() +
                              "' DEPTHWEAVE_DRIVE_D='" DEPTHWEAVE_SAMPLES
                              "' DEPTHWEAVE_DRIVE_E= '" +
                              DEPTHWEAVE_BINARY + "' --terminal\necho exit $? > done.txt\n");
  fs::permissions(script, fs::perms::owner_all);
  xterm = test::Spawn(
      {"xterm", "-ti", "vt340", "-fa", "DejaVu Sans Mono", "-fs", "14", "-geometry", "80x25+0+0",
       "-xrm", "XTerm*printFileImmediate: " + (folder / "screen"), "-xrm",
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

  // Back to text: the image is taken away and the menu drawn again.
  X("xdotool key Return");
  EXPECT_TRUE(WaitForText("Generate PostScript file")) << lastText;
}

}  // namespace
}  // namespace dw
