// The whole program in the window front end, on SDL's offscreen video driver: SDL events as a
// desktop delivers them go in, the frames the window presents are read back. The frame of a
// finished picture and the screenshot key's file must equal the batch renderer's image of the
// same picture, and closing the window or a signal must end the program at once and cleanly.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/app_state.h"
#include "app/shell.h"
#include "platform/host_signals.h"
#include "platform/machine.h"
#include "platform/sdl/window_front_end.h"
#include "support/images.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

SDL_Event Key(SDL_Keycode sym) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  return event;
}

// A key that types a character comes as its key press followed by the typed text.
std::vector<SDL_Event> Typed(char c) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = c;
  return {Key(static_cast<SDL_Keycode>(c)), text};
}

SDL_Event WindowClosed() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  return event;
}

// The title of the run's one window.
std::string WindowTitle() {
  for (Uint32 id = 1; id < 1000; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return SDL_GetWindowTitle(window);
  }
  return "";
}

// The window front end as the machine sees it, with a hook on the calls the machine makes while
// the program works without waiting (validating, decoding, an export).
struct WatchedFrontEnd final : FrontEnd {
  std::unique_ptr<FrontEnd> window;
  std::function<void()> whileWorking;
  bool ShowsPixels() const override { return window->ShowsPixels(); }
  bool HasMouse() const override { return window->HasMouse(); }
  void Poll(Machine& m, PollKind kind) override { window->Poll(m, kind); }
  void WaitForInput(Machine& m) override { window->WaitForInput(m); }
  void Pause(Machine& m, int ms) override { window->Pause(m, ms); }
  void Tone(Machine& m, int hertz, int ms) override { window->Tone(m, hertz, ms); }
  void KeepResponsive(Machine& m) override {
    if (whileWorking) whileWorking();
    window->KeepResponsive(m);
  }
};

// One run of the program in an offscreen window. Each time the program waits for input with
// the screen presented, the next step's events are pushed; the frame on screen then is kept.
struct WindowRun {
  std::deque<std::vector<SDL_Event>> steps;
  std::vector<PresentedFrame> framesAtWaits;
  std::vector<std::string> titlesAtWaits;
  PresentedFrame lastFrame;
  // Called each time the machine lets the window keep going while the program works.
  std::function<void()> whileWorking;

  int Run(const std::string& folder, const std::string& screenshots) {
    WindowOptions options;
    options.scale = 1;
    options.screenshotFolder = screenshots;
    options.onPresented = [this](const PresentedFrame& frame) { lastFrame = frame; };
    options.beforeBlocking = [this] {
      framesAtWaits.push_back(lastFrame);
      titlesAtWaits.push_back(WindowTitle());
      // A script that ran out ends the run instead of leaving it waiting for ever.
      std::vector<SDL_Event> events =
          steps.empty() ? std::vector<SDL_Event>{WindowClosed()} : steps.front();
      if (!steps.empty()) steps.pop_front();
      for (SDL_Event& event : events) SDL_PushEvent(&event);
    };
    std::string problem;
    WatchedFrontEnd frontEnd;
    frontEnd.window = OpenWindowFrontEnd(options, problem);
    frontEnd.whileWorking = whileWorking;
    if (!frontEnd.window) {
      ADD_FAILURE() << problem;
      return -1;
    }
    auto machine = std::make_unique<Machine>();
    auto app = std::make_unique<AppState>();
    AttachFrontEnd(*machine, frontEnd);
    // The window is handed every working step, so that a quit can land anywhere in the work.
    machine->yieldInterval = std::chrono::milliseconds(0);
    MapDrives(machine->dos, DriveDefaults{folder, folder, folder},
              [](const char*) -> const char* { return nullptr; });
    machine->dos.drives[3].readOnly = false;  // the test's folder stands in for the samples
    int code = -1;
    try {
      code = RunProgram(*machine, *app);
    } catch (const HostQuit& quit) {
      code = quit.exitCode;
    }
    return code;
  }
};

std::vector<std::string> EntryNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class WindowProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    fs::copy_file(fs::path(DEPTHWEAVE_SAMPLES) / "pyramid.rle", drive / "pyramid.rle");
  }
  test::TempDir drive;
  test::TempDir shots;
};

void ExpectSameImage(const PresentedFrame& frame, const test::Image& expected, const char* what) {
  ASSERT_EQ(frame.width, static_cast<int>(expected.width)) << what;
  ASSERT_EQ(frame.height, static_cast<int>(expected.height)) << what;
  int differing = 0;
  for (size_t i = 0; i < frame.argb.size(); ++i) {
    const uint32_t rgb = (uint32_t{expected.pixels[3 * i]} << 16) |
                         (uint32_t{expected.pixels[3 * i + 1]} << 8) | expected.pixels[3 * i + 2];
    if ((frame.argb[i] & 0xFFFFFF) != rgb) ++differing;
  }
  EXPECT_EQ(differing, 0) << what << ": pixels that differ";
}

TEST_F(WindowProgram, PictureFrameAndScreenshotEqualTheRenderedView) {
  const std::string command = std::string("'") + DEPTHWEAVE_BINARY + "' render '" +
                              (drive / "pyramid.rle") + "' --view white-black -o '" +
                              (drive / "expected.png") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const test::Image expected = test::ReadImage(drive / "expected.png", PNG_FORMAT_RGB);
  ASSERT_EQ(expected.width, 640u);
  fs::remove(drive / "expected.png");

  WindowRun run;
  run.steps = {
      Typed('d'),                                 // the drive prompt: drive D
      {Key(SDLK_F2)},                             // the menu: the white/black view
      {Key(SDLK_RETURN)},                         // the browser: the picture
      {Key(SDLK_PRINTSCREEN), Key(SDLK_RETURN)},  // the finished picture: screenshot, a key
      {Key(SDLK_F9)},                             // the menu: exit
      Typed('y'),                                 // are you sure: yes
  };
  EXPECT_EQ(run.Run(drive.path().string(), shots.path().string()), 0);
  ASSERT_EQ(run.framesAtWaits.size(), 6u);
  ExpectSameImage(run.framesAtWaits[3], expected, "the presented frame");

  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(shots.path())) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("depthweave-", 0), 0u) << files[0];
  const test::Image saved = test::ReadImage(files[0].string(), PNG_FORMAT_RGB);
  PresentedFrame savedFrame{static_cast<int>(saved.width), static_cast<int>(saved.height), {}};
  for (size_t i = 0; i + 2 < saved.pixels.size(); i += 3) {
    savedFrame.argb.push_back((uint32_t{saved.pixels[i]} << 16) |
                              (uint32_t{saved.pixels[i + 1]} << 8) | saved.pixels[i + 2]);
  }
  ExpectSameImage(savedFrame, expected, "the screenshot");
  // The title names the file while the menu is back.
  EXPECT_EQ(run.titlesAtWaits[3], "Depthweave");
  EXPECT_EQ(run.titlesAtWaits[4], "Depthweave - saved " + files[0].filename().string());
}

TEST_F(WindowProgram, ClosingTheWindowOrASignalEndsAnExportWithoutAFile) {
  struct Case {
    const char* name;
    bool bySignal;
    int exitCode;
  };
  const Case cases[] = {{"window closed", false, 0}, {"SIGTERM", true, 128 + SIGTERM}};
  CatchQuitSignals();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(drive / "pyramid.ps", "an earlier document\n");
    WindowRun run;
    run.steps = {Typed('d'), {Key(SDLK_F3)}, {Key(SDLK_RETURN)}};
    bool quitSent = false;
    run.whileWorking = [&] {
      // Quit while the export's unfinished document is there beside the earlier one.
      if (quitSent || !run.steps.empty() || EntryNames(drive.path()).size() < 3) return;
      quitSent = true;
      if (c.bySignal) {
        std::raise(SIGTERM);
      } else {
        SDL_Event closed = WindowClosed();
        SDL_PushEvent(&closed);
      }
    };
    EXPECT_EQ(run.Run(drive.path().string(), shots.path().string()), c.exitCode);
    ForgetQuitSignal();
    EXPECT_TRUE(quitSent) << "the export ended before it could be stopped";
    EXPECT_TRUE(test::ReadFile(drive / "pyramid.ps") == "an earlier document\n")
        << "the earlier document was replaced";
    EXPECT_EQ(EntryNames(drive.path()), (std::vector<std::string>{"pyramid.ps", "pyramid.rle"}));
  }
}

TEST(WindowWithoutDisplay, SaysSoInsteadOfRunningUnseen) {
  // SDL has drivers that draw nowhere; without a display named, none of them may be taken.
  test::TempDir folder;
  const std::string command =
      std::string("cd '") + folder.path().string() +
      "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 '" + DEPTHWEAVE_BINARY +
      "' --window </dev/null >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << "124 means it ran without a display";
  EXPECT_EQ(test::ReadFile(folder / "err.txt"),
            "depthweave: no display answers (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
}

}  // namespace
}  // namespace dw
