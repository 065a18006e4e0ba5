// The program in a real window on a real X server (Xvfb, on a display number of its own), driven
// as a person drives it: keys, pointer motion and clicks sent with xdotool, frames read back
// with xwd. Each screen the window shows where the program waits must be, pixel for pixel at the
// centre of every screen pixel, the screen the headless front end shows for the same keys.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/shell.h"
#include "cli/replay_script.h"
#include "platform/headless/headless_front_end.h"
#include "platform/input/scan_codes.h"
#include "platform/machine.h"
#include "platform/sdl/display_area.h"
#include "platform/video/text_raster.h"
#include "support/test_files.h"
#include "support/x_clients.h"
#include "support/xwd_image.h"

namespace dw {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::Finish;
using test::Spawn;
using test::XToolsPresent;

// The screens the headless front end shows each time the program waits and takes an event.
struct RecordingFrontEnd : HeadlessFrontEnd {
  std::vector<ScreenImage> screens;
  void WaitForInput(Machine& machine) override {
    const size_t before = script.size();
    ScreenImage shown = ScreenAsShown(machine.video);
    HeadlessFrontEnd::WaitForInput(machine);
    if (script.size() < before) screens.push_back(std::move(shown));
  }
};

DriveDefaults Drives(const std::string& folder) {
  return {folder, DEPTHWEAVE_SAMPLES, folder};
}

std::vector<ScreenImage> HeadlessScreens(const std::deque<ScriptEvent>& events,
                                         const std::string& folder) {
  RecordingFrontEnd frontEnd;
  frontEnd.script = events;
  auto machine = std::make_unique<Machine>();
  auto app = std::make_unique<AppState>();
  AttachFrontEnd(*machine, frontEnd);
  MapDrives(machine->dos, Drives(folder), [](const char*) -> const char* { return nullptr; });
  machine->dos.drives[3].readOnly = false;  // the test's folder stands in for the samples
  try {
    RunProgram(*machine, *app);
  } catch (const InputExhausted&) {
  }
  return frontEnd.screens;
}

// The xdotool arguments that make the X server deliver an event of the script.
std::string XdotoolFor(const ScriptEvent& event, const AreaRect& area) {
  switch (event.kind) {
    case ScriptEvent::Kind::Key: {
      struct Name {
        uint8_t character, scanCode;
        const char* keysym;
      };
      static constexpr Name kNames[] = {
          {kCharEnter, 0, "Return"}, {kCharEscape, 0, "Escape"}, {0, kScanUp, "Up"},
          {0, kScanDown, "Down"},    {0, kScanF1 + 8, "F9"},     {0, kScanHome, "Home"},
      };
      for (const Name& n : kNames) {
        if (n.character == event.key && n.scanCode == event.scanCode) {
          return std::string("key ") + n.keysym;
        }
      }
      return std::string("type ") + static_cast<char>(event.key);
    }
    case ScriptEvent::Kind::MouseMove:
      // Virtual units to pixels of the shown area: 640 across it, 200 down.
      return "mousemove_relative -- " + std::to_string(event.dx * area.w / 640) + " " +
             std::to_string(event.dy * area.h / 200);
    case ScriptEvent::Kind::MouseClick:
      return event.buttons == 1 ? "click 1" : "click 3";
    case ScriptEvent::Kind::Quit:
      break;
  }
  return "";
}

// How many of the screen's pixels the window shows in another colour, looking at the centre of
// each screen pixel's part of the shown area.
long DifferentPixels(const test::XwdImage& window, const ScreenImage& screen) {
  if (window.rgb.empty()) return -1;
  const AreaRect area = ShownArea(window.width, window.height);
  long different = 0;
  for (int y = 0; y < screen.height; ++y) {
    const int wy = area.y + static_cast<int>((2L * y + 1) * area.h / (2L * screen.height));
    for (int x = 0; x < screen.width; ++x) {
      const int wx = area.x + static_cast<int>((2L * x + 1) * area.w / (2L * screen.width));
      const uint8_t index = screen.indices[static_cast<size_t>(y) * screen.width + x];
      if (window.rgb[static_cast<size_t>(wy) * window.width + wx] != kPaletteRgb[index]) {
        ++different;
      }
    }
  }
  return different;
}

class WindowOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XToolsPresent()) GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed (scripts/setup)";
    log = folder / "log.txt";
    ASSERT_TRUE(server.Start(folder.path().string(), log, "1024x768x24")) << "Xvfb did not start:\n"
                                                                          << test::ReadFile(log);
    display = server.display;
  }
  void TearDown() override {
    Finish(program);
    server.Stop();
  }

  // Runs an X client on the test's display and returns its output.
  std::string X(const std::string& command) { return server.Run(command); }

  // Waits until the window shows the screen; false when it did not within the time.
  bool WaitForScreen(const ScreenImage& screen, long& different) {
    const auto end = Clock::now() + 20s;
    do {
      different = DifferentPixels(test::ReadXwd(X("xwd -silent -id " + window)), screen);
      if (different == 0) return true;
      std::this_thread::sleep_for(20ms);
    } while (Clock::now() < end);
    return false;
  }

  test::TempDir folder;
  std::string log;
  test::XServer server;
  pid_t program = -1;
  std::string display;
  std::string window;
};

TEST_F(WindowOnX, KeysMouseAndClicksGiveTheHeadlessScreens) {
  // The drive, the menu by mouse (down a line, left click), the browser (down a line, Enter),
  // the picture, a key back to the menu, the exit question answered with the right button.
  std::deque<ScriptEvent> events;
  ASSERT_EQ(ParseReplayScript("d <MouseDown> <LeftClick> <Down> <Enter> <Enter> <F9> <RightClick>",
                              events),
            "");
  const std::vector<ScreenImage> screens = HeadlessScreens(events, folder.path().string());
  ASSERT_EQ(screens.size(), events.size());

  // The pointer starts away from the window, so that it comes in at a place of our choosing.
  X("xdotool mousemove 2 2");
  program = Spawn({DEPTHWEAVE_BINARY, "--window"},
                  {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
                   std::string("DEPTHWEAVE_DRIVE_D=") + DEPTHWEAVE_SAMPLES},
                  folder.path().string(), log);
  const auto end = Clock::now() + 20s;
  while (window.empty() && Clock::now() < end) {
    window = X("xdotool search --onlyvisible --name '^Depthweave$'");
    if (window.find('\n') != std::string::npos) window.resize(window.find('\n'));
    if (window.empty()) std::this_thread::sleep_for(20ms);
  }
  ASSERT_FALSE(window.empty()) << "no window appeared:\n" << test::ReadFile(log);
  const std::string size = X("xdotool getwindowgeometry " + window);
  EXPECT_NE(size.find("Geometry: 640x480"), std::string::npos) << window << ": " << size;
  X("xdotool mousemove --window " + window + " 320 240");
  X("xdotool windowfocus " + window);

  AreaRect area = ShownArea(640, 480);
  for (size_t i = 0; i < events.size(); ++i) {
    long different = 0;
    ASSERT_TRUE(WaitForScreen(screens[i], different))
        << "before event " << i << " (" << XdotoolFor(events[i], area) << "): " << different
        << " pixels differ\n"
        << test::ReadFile(log);
    if (i == 0) {
      // A window of another shape shows the same screen in its 4:3 middle, bars beside it,
      // and keeps its size from then on; the mouse moves by the area's new scale.
      // (It stays on the 1024 x 768 screen, since xwd sees only what is on it.)
      X("xdotool windowsize " + window + " 820 560");
      area = ShownArea(820, 560);
      ASSERT_TRUE(WaitForScreen(screens[0], different)) << different << " pixels differ at 820x560";
    }
    X("xdotool " + XdotoolFor(events[i], area));
  }
  EXPECT_NE(X("xdotool getwindowgeometry " + window).find("Geometry: 820x560"), std::string::npos);
  int status = -1;
  for (auto stop = Clock::now() + 10s; Clock::now() < stop; std::this_thread::sleep_for(10ms)) {
    int raw = 0;
    if (::waitpid(program, &raw, WNOHANG) == program) {
      program = -1;
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      break;
    }
  }
  EXPECT_EQ(status, 0) << "the exit question's right button did not end the program\n"
                       << test::ReadFile(log);
}

}  // namespace
}  // namespace dw
