// The program in a real window on a real X server (Xvfb, on a display number of its own), driven
// as a person drives it: keys, pointer motion and clicks sent with xdotool, frames read back
// with xwd. Each screen the window shows where the program waits must be, pixel for pixel at the
// centre of every screen pixel (blended only at an edge), the screen the headless front end
// shows for the same keys; and text rows must show equally tall between whole multiples.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Whether colour c could be the window's blend, at an edge, of the screen's colours around
// (x, y): each of its channels lies between the least and the most of those colours'.
bool BlendAround(uint32_t c, const ScreenImage& screen, int x, int y) {
  bool edge = false;
  uint32_t least = 0xFFFFFF, most = 0;
  const uint32_t own = kPaletteRgb[screen.indices[static_cast<size_t>(y) * screen.width + x]];
  for (int ny = std::max(0, y - 1); ny <= std::min(screen.height - 1, y + 1); ++ny) {
    for (int nx = std::max(0, x - 1); nx <= std::min(screen.width - 1, x + 1); ++nx) {
      const uint32_t n = kPaletteRgb[screen.indices[static_cast<size_t>(ny) * screen.width + nx]];
      edge = edge || n != own;
      for (uint32_t shift : {16u, 8u, 0u}) {
        const uint32_t mask = 0xFFu << shift;
        least = (least & ~mask) | std::min(least & mask, n & mask);
        most = (most & ~mask) | std::max(most & mask, n & mask);
      }
    }
  }
  for (uint32_t shift : {16u, 8u, 0u}) {
    const uint32_t mask = 0xFFu << shift;
    if ((c & mask) < (least & mask) || (c & mask) > (most & mask)) return false;
  }
  return edge;
}

// How many of the screen's pixels the window shows in another colour, looking at the centre of
// each screen pixel's part of the shown area. Between whole multiples the window blends the
// pixels of an edge, and a colour blended there counts as shown.
long DifferentPixels(const test::XwdImage& window, const ScreenImage& screen) {
  if (window.rgb.empty()) return -1;
  const AreaRect area = ShownArea(window.width, window.height);
  long different = 0;
  for (int y = 0; y < screen.height; ++y) {
    const int wy = area.y + static_cast<int>((2L * y + 1) * area.h / (2L * screen.height));
    for (int x = 0; x < screen.width; ++x) {
      const int wx = area.x + static_cast<int>((2L * x + 1) * area.w / (2L * screen.width));
      const uint8_t index = screen.indices[static_cast<size_t>(y) * screen.width + x];
      const uint32_t shown = window.rgb[static_cast<size_t>(wy) * window.width + wx];
      if (shown != kPaletteRgb[index] && !BlendAround(shown, screen, x, y)) ++different;
    }
  }
  return different;
}

// How much of colour b (against a) the colour c holds, from 0 to 1.
double ShareOf(uint32_t c, uint32_t a, uint32_t b) {
  double along = 0, length = 0;
  for (int shift : {16, 8, 0}) {
    const int ca = static_cast<int>((c >> shift) & 0xFF),
              aa = static_cast<int>((a >> shift) & 0xFF);
    const int ba = static_cast<int>((b >> shift) & 0xFF);
    along += (ca - aa) * (ba - aa);
    length += (ba - aa) * (ba - aa);
  }
  return std::clamp(along / length, 0.0, 1.0);
}

// How tall the window shows the text screen's thin rows: each pixel row of the screen whose
// neighbours above and below share another colour (the shading's dots, thin strokes of the
// letters), measured down every screen column at the window column through the column's
// middle, as the share of the row's colour in each window pixel that overlaps the row, summed.
// A row at the edge of a run of such rows is left out, since only one side of it blends.
std::vector<double> ThinRowHeights(const test::XwdImage& shown, const ScreenImage& screen) {
  std::vector<double> heights;
  if (shown.rgb.empty()) return heights;
  const AreaRect area = ShownArea(shown.width, shown.height);
  auto colour = [&](int x, int y) {
    return kPaletteRgb[screen.indices[static_cast<size_t>(y) * screen.width + x] & 0x0F];
  };
  for (int x = 0; x < screen.width; ++x) {
    auto thin = [&](int y) {
      return y > 0 && y + 1 < screen.height && colour(x, y - 1) == colour(x, y + 1) &&
             colour(x, y) != colour(x, y - 1);
    };
    const int wx = area.x + static_cast<int>((2L * x + 1) * area.w / (2L * screen.width));
    std::vector<double> height(static_cast<size_t>(screen.height), 0.0);
    for (int wy = 0; wy < area.h; ++wy) {
      const uint32_t c = shown.rgb[static_cast<size_t>(area.y + wy) * shown.width + wx];
      const int first = static_cast<int>(1L * wy * screen.height / area.h);
      const int last = static_cast<int>((1L * (wy + 1) * screen.height - 1) / area.h);
      for (int y = first; y <= last; ++y) {
        if (thin(y)) height[static_cast<size_t>(y)] += ShareOf(c, colour(x, y - 1), colour(x, y));
      }
    }
    for (int y = 2; y + 2 < screen.height; ++y) {
      if (thin(y) && thin(y - 1) == thin(y + 1)) heights.push_back(height[static_cast<size_t>(y)]);
    }
  }
  return heights;
}

class WindowOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XToolsPresent()) GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed (scripts/setup)";
    log = folder / "log.txt";
  }
  void TearDown() override {
    Finish(program);
    server.Stop();
  }

  // Starts the test's X server with a screen of the given size ("1024x768x24").
  void StartServer(const std::string& screen) {
    ASSERT_TRUE(server.Start(folder.path().string(), log, screen)) << "Xvfb did not start:\n"
                                                                   << test::ReadFile(log);
    display = server.display;
  }

  // Starts the program in a window and waits until the window is there.
  void OpenWindow() {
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
  }

  // Runs an X client on the test's display and returns its output.
  std::string X(const std::string& command) { return server.Run(command); }

  test::XwdImage Capture() { return test::ReadXwd(X("xwd -silent -id " + window)); }

  // Waits until the window shows the screen; false when it did not within the time.
  bool WaitForScreen(const ScreenImage& screen, long& different) {
    const auto end = Clock::now() + 20s;
    do {
      different = DifferentPixels(Capture(), screen);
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
  ASSERT_NO_FATAL_FAILURE(StartServer("1024x768x24"));
  X("xdotool mousemove 2 2");
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  const std::string size = X("xdotool getwindowgeometry " + window);
  EXPECT_NE(size.find("Geometry: 640x480"), std::string::npos) << window << ": " << size;
  // The window has the focus before the pointer comes in: only then does its motion count.
  X("xdotool windowfocus " + window);
  X("xdotool mousemove --window " + window + " 320 240");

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

TEST_F(WindowOnX, APointerCrossingTheWindowWithoutTheFocusMovesNothing) {
  // The menu, its highlight moved down one line by the mouse, and again.
  std::deque<ScriptEvent> events;
  ASSERT_EQ(ParseReplayScript("d <MouseDown> <MouseDown>", events), "");
  const std::vector<ScreenImage> screens = HeadlessScreens(events, folder.path().string());
  ASSERT_EQ(screens.size(), 3u);
  ASSERT_NO_FATAL_FAILURE(StartServer("1024x768x24"));
  X("xdotool mousemove 2 2");
  ASSERT_NO_FATAL_FAILURE(OpenWindow());
  X("xdotool windowfocus " + window);
  X("xdotool type d");
  long different = 0;
  ASSERT_TRUE(WaitForScreen(screens[1], different)) << different << " pixels differ at the menu";

  // The focus goes to the desktop (the root window); the window hears of it once SDL has waited
  // a moment for the focus to come back. Then the pointer crosses the window, corner to corner
  // and back into its middle: far more than the travel that moves the highlight.
  const std::string root = X("xdotool search --maxdepth 0 --name ''");
  X("xdotool windowfocus " + root.substr(0, root.find('\n')));
  std::this_thread::sleep_for(500ms);
  for (const char* to :
       {"100 100", "250 200", "400 300", "550 400", "700 500", "900 700", "512 384"}) {
    X(std::string("xdotool mousemove ") + to);
  }
  // With the focus back, the first motion sets where motion counts from, and the mouse moves
  // the highlight down one line from where it was before the crossing.
  X("xdotool windowfocus " + window);
  X("xdotool mousemove_relative -- 0 1");
  X("xdotool " + XdotoolFor(events[1], ShownArea(640, 480)));
  EXPECT_TRUE(WaitForScreen(screens[2], different))
      << different << " pixels differ from the menu with its second line highlighted";
}

TEST_F(WindowOnX, TextRowsAreEquallyTallAtSizesBetweenWholeMultiples) {
  // The drive prompt's text screen, 640 x 400 shown 4:3: at 960 x 720 each pixel row is 1.8
  // window pixels tall, at 1280 x 960 2.4. Nearest neighbour alone shows rows of 1 and 2, and of
  // 2 and 3 pixels; scaled sharply each row holds its share, with one blended pixel at an edge.
  std::deque<ScriptEvent> events;
  ASSERT_EQ(ParseReplayScript("d", events), "");
  const std::vector<ScreenImage> screens = HeadlessScreens(events, folder.path().string());
  ASSERT_FALSE(screens.empty());
  const ScreenImage& prompt = screens[0];
  ASSERT_NO_FATAL_FAILURE(StartServer("1920x1200x24"));
  ASSERT_NO_FATAL_FAILURE(OpenWindow());

  struct Size {
    int w, h;
  };
  test::XwdImage shown;
  for (const Size size : {Size{960, 720}, Size{1280, 960}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    X("xdotool windowsize " + window + " " + std::to_string(size.w) + " " + std::to_string(size.h));
    const double scale = size.h / 400.0;
    // Waits for the window to show the screen at its new size with every row as tall as the
    // others; what was last seen is what fails.
    double lowest = 0, highest = 0;
    const auto end = Clock::now() + 20s;
    do {
      shown = Capture();
      const std::vector<double> heights = ThinRowHeights(shown, prompt);
      if (shown.height == size.h && heights.size() > 1000) {
        lowest = *std::min_element(heights.begin(), heights.end());
        highest = *std::max_element(heights.begin(), heights.end());
        if (lowest > scale - 0.25 && highest < scale + 0.25) break;
      }
      std::this_thread::sleep_for(20ms);
    } while (Clock::now() < end);
    EXPECT_NEAR(lowest, scale, 0.25);
    EXPECT_NEAR(highest, scale, 0.25);
    EXPECT_LT(highest - lowest, 0.4) << "rows of different heights";
  }
  // Columns there are whole multiples (2): each pair of window columns shows one screen column.
  long unequal = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x + 1 < shown.width; x += 2) {
      const size_t at = static_cast<size_t>(y) * shown.width + x;
      unequal += shown.rgb[at] != shown.rgb[at + 1];
    }
  }
  EXPECT_EQ(unequal, 0) << "the smoothing blurred columns that needed none";
}

}  // namespace
}  // namespace dw
