// The window front end: opening the window, taking SDL's events into the machine, waiting
// without spinning, and keeping the window alive while the program works.
#include "platform/sdl/window_front_end.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/machine.h"
#include "platform/sdl/button_latch.h"
#include "platform/sdl/display_area.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/pointer_motion.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_library.h"
#include "platform/sdl/tone_player.h"

namespace dw {
namespace {

constexpr const char* kTitle = "Depthweave";
// The longest a wait blocks before it looks for a quit signal, which SDL's wait does not notice.
constexpr int kLongestWaitMs = 50;
// How often a poll takes the host's events while the program works without waiting.
constexpr std::chrono::milliseconds kPollInterval{2};
constexpr std::chrono::seconds kTitleFlash{2};

void SetHints() {
  // The program's own handlers turn SIGINT and SIGTERM into a clean quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The pointer is never grabbed, not even while a button is held.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
}

int MillisecondsUntil(Clock::time_point now, Clock::time_point then) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(then - now).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, kLongestWaitMs));
}

struct WindowState {
  SDL_Window* window = nullptr;
  Presenter presenter;
  TonePlayer tones;
  std::string screenshotFolder;
  std::function<void()> beforeBlocking;
  PointerMotion pointer;
  ButtonLatch buttons;
  Clock::time_point nextPoll{};
  bool titleFlashing = false;
  Clock::time_point titleRestoreAt{};
};

class WindowFrontEnd final : public FrontEnd {
 public:
  WindowState state;

  ~WindowFrontEnd() override {
    CloseTonePlayer(state.tones);
    ClosePresenter(state.presenter);
    if (state.window) SDL_DestroyWindow(state.window);
    SDL_Quit();
  }
  bool ShowsPixels() const override { return true; }
  bool HasMouse() const override { return true; }
  void Poll(Machine& machine, PollKind kind) override;
  void WaitForInput(Machine& machine) override;
  void Pause(Machine& machine, int milliseconds) override;
  void Tone(Machine& machine, int hertz, int milliseconds) override;
  void KeepResponsive(Machine& machine) override;

 private:
  bool HandleEvent(Machine& machine, const SDL_Event& event);
  bool HandleKey(Machine& machine, const SDL_KeyboardEvent& key);
  AreaRect WindowArea() const;
  bool HandlePointer(Machine& machine, int x, int y);
  bool TakeEvents(Machine& machine);
  bool ReleaseSeen(Machine& machine);
  void Refresh(Machine& machine, Clock::time_point now);
  int WaitLimit(const Machine& machine, Clock::time_point now, int limitMs) const;
  void ToggleFullScreen();
  void TakeScreenshot(const Machine& machine);
};

// ---- host events -------------------------------------------------------------------------------

bool WindowFrontEnd::HandleKey(Machine& machine, const SDL_KeyboardEvent& key) {
  const KeyAction action = TranslateKey(key.keysym);
  switch (action.kind) {
    case KeyAction::Kind::Character:
      HostKeyTyped(machine, action.code);
      return true;
    case KeyAction::Kind::Extended:
      HostExtendedKeyTyped(machine, action.code);
      return true;
    case KeyAction::Kind::ToggleFullScreen:
      if (!key.repeat) ToggleFullScreen();
      return false;
    case KeyAction::Kind::Screenshot:
      if (!key.repeat) TakeScreenshot(machine);
      return false;
    case KeyAction::Kind::None:
      return false;
  }
  return false;
}

// The shown area in the window's coordinates, which the pointer's are.
AreaRect WindowFrontEnd::WindowArea() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(state.window, &w, &h);
  return ShownArea(w, h);
}

bool WindowFrontEnd::HandlePointer(Machine& machine, int x, int y) {
  const VirtualPoint moved = PointerSeen(state.pointer, WindowArea(), x, y);
  if (moved.x == 0 && moved.y == 0) return false;
  HostMouseMoved(machine, moved.x, moved.y);
  return true;
}

// Hands one event to the machine; true when it may have given the program input.
bool WindowFrontEnd::HandleEvent(Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      HostQuitRequested(machine, 0);
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          HostQuitRequested(machine, 0);
          return true;
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
          // SDL reports the pointer's place as it comes in.
          PointerCrossed(state.pointer);
          return false;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          FocusChanged(state.pointer, event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
          return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          AreaChanged(state.pointer, WindowArea());
          state.presenter.stale = true;
          return false;
        default:
          state.presenter.stale = true;
          return false;
      }
    case SDL_KEYDOWN:
      return HandleKey(machine, event.key);
    case SDL_TEXTINPUT: {
      const std::string typed = TypedCharacters(event.text.text);
      for (char c : typed) HostKeyTyped(machine, static_cast<uint8_t>(c));
      return !typed.empty();
    }
    case SDL_RENDER_TARGETS_RESET:
      // The blocks of sharp scaling were lost; the next frame draws them again.
      state.presenter.stale = true;
      return false;
    case SDL_MOUSEMOTION:
      return HandlePointer(machine, event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint16_t bit = event.button.button == SDL_BUTTON_LEFT    ? 1
                           : event.button.button == SDL_BUTTON_RIGHT ? 2
                                                                     : 0;
      if (bit == 0) return false;
      const bool changed = event.type == SDL_MOUSEBUTTONDOWN ? PressButton(state.buttons, bit)
                                                             : ReleaseButton(state.buttons, bit);
      if (changed) HostMouseButtons(machine, state.buttons.down);
      return changed;
    }
    default:
      return false;
  }
}

bool WindowFrontEnd::TakeEvents(Machine& machine) {
  bool input = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) input = HandleEvent(machine, event) || input;
  return input;
}

// ---- the window's own keys ---------------------------------------------------------------------

void WindowFrontEnd::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(state.window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(state.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  state.presenter.stale = true;
}

void WindowFrontEnd::TakeScreenshot(const Machine& machine) {
  std::string problem;
  const std::string name = SaveScreenshot(state.screenshotFolder, machine.video, problem);
  const std::string title = name.empty() ? std::string(kTitle) + " - no screenshot: " + problem
                                         : std::string(kTitle) + " - saved " + name;
  SDL_SetWindowTitle(state.window, title.c_str());
  state.titleFlashing = true;
  state.titleRestoreAt = Clock::now() + kTitleFlash;
}

// ---- presenting and waiting --------------------------------------------------------------------

// Presents the screen if it is due, puts the title back when its flash is over and lets the
// sound device go when it has been quiet for a while.
void WindowFrontEnd::Refresh(Machine& machine, Clock::time_point now) {
  PresentIfDue(state.presenter, machine.video, now);
  CloseWhenQuiet(state.tones, now);
  if (state.titleFlashing && now >= state.titleRestoreAt) {
    SDL_SetWindowTitle(state.window, kTitle);
    state.titleFlashing = false;
  }
}

// How long a wait may block: until the next frame is allowed when one is waiting to be shown,
// until the title's flash ends, and never longer than limitMs.
int WindowFrontEnd::WaitLimit(const Machine& machine, Clock::time_point now, int limitMs) const {
  int ms = std::min(limitMs, kLongestWaitMs);
  if (PresentNeeded(state.presenter, machine.video)) {
    ms = std::min(ms, std::max(1, MillisecondsUntil(now, NextPresentAllowed(state.presenter))));
  }
  if (state.titleFlashing) ms = std::min(ms, MillisecondsUntil(now, state.titleRestoreAt));
  return std::max(ms, 0);
}

bool WindowFrontEnd::ReleaseSeen(Machine& machine) {
  if (!ReleaseSeenButtons(state.buttons)) return false;
  HostMouseButtons(machine, state.buttons.down);
  return true;
}

void WindowFrontEnd::Poll(Machine& machine, PollKind kind) {
  if (kind == PollKind::Mouse) ReleaseSeen(machine);
  const Clock::time_point now = Clock::now();
  // The decoder asks for keys after every run it expands: taking events each time would cost
  // more than the drawing.
  if (now >= state.nextPoll) {
    state.nextPoll = now + kPollInterval;
    TakeEvents(machine);
    Refresh(machine, now);
  }
  if (kind == PollKind::Mouse) ButtonsRead(state.buttons);
}

void WindowFrontEnd::KeepResponsive(Machine& machine) {
  TakeEvents(machine);
  Refresh(machine, Clock::now());
}

void WindowFrontEnd::WaitForInput(Machine& machine) {
  bool told = false;
  if (ReleaseSeen(machine)) return;
  for (;;) {
    if (TakeEvents(machine) || Quitting(machine)) return;
    const Clock::time_point now = Clock::now();
    Refresh(machine, now);
    if (state.beforeBlocking && !told && !PresentNeeded(state.presenter, machine.video)) {
      told = true;
      state.beforeBlocking();
      continue;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, WaitLimit(machine, now, kLongestWaitMs)) &&
        HandleEvent(machine, event)) {
      TakeEvents(machine);
      return;
    }
  }
}

void WindowFrontEnd::Pause(Machine& machine, int milliseconds) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    TakeEvents(machine);
    if (Quitting(machine)) return;
    const Clock::time_point now = Clock::now();
    Refresh(machine, now);
    if (now >= end) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event,
                             WaitLimit(machine, now, std::max(1, MillisecondsUntil(now, end))))) {
      HandleEvent(machine, event);
    }
  }
}

void WindowFrontEnd::Tone(Machine& machine, int hertz, int milliseconds) {
  // The screen goes up before the sound device opens, which the first beep does.
  Refresh(machine, Clock::now());
  PlayTone(state.tones, hertz, milliseconds);
  Pause(machine, milliseconds);
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The video drivers SDL may try, read from the environment alone: nullptr when it names no
// display, "" when SDL_VIDEODRIVER decides. Only a display the environment names is tried:
// without one, SDL would fall back to a driver that draws nowhere, and the program would run
// unseen.
const char* VideoDrivers() {
  if (Set("SDL_VIDEODRIVER")) return "";
  if (Set("DISPLAY")) return Set("WAYLAND_DISPLAY") ? "x11,wayland" : "x11";
  if (Set("WAYLAND_DISPLAY")) return "wayland";
  return nullptr;
}

// Loads SDL and readies it for the display the environment names, without starting its video;
// false with the reason in problem when there is no display to try or no SDL to try it with.
// The environment is read first, so that a start without a display (in a terminal) never
// loads SDL.
bool PrepareVideo(std::string& problem) {
  const char* drivers = VideoDrivers();
  if (drivers == nullptr) {
    problem = "no display answers (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  if (!LoadSdlLibrary(problem)) return false;
  if (*drivers != '\0' && !SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers)) {
    problem = std::string("SDL refused the video drivers ") + drivers;
    return false;
  }
  SetHints();
  return true;
}

int ChosenScale(const WindowOptions& options) {
  if (options.scale > 0) return options.scale;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return WindowScale(usable.w, usable.h);
}

std::string StartFolder() {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string(".") : here.string();
}

}  // namespace

bool DisplayAnswers() {
  // Without SDL the window cannot answer either, and the program goes on to the terminal.
  std::string problem;
  return PrepareVideo(problem) && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

std::unique_ptr<FrontEnd> OpenWindowFrontEnd(std::string& problem) {
  return OpenWindowFrontEnd(WindowOptions{}, problem);
}

std::unique_ptr<FrontEnd> OpenWindowFrontEnd(const WindowOptions& options, std::string& problem) {
  if (!PrepareVideo(problem)) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    problem = std::string("no display answers: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  auto frontEnd = std::make_unique<WindowFrontEnd>();
  WindowState& state = frontEnd->state;
  const int scale = ChosenScale(options);
  state.window = SDL_CreateWindow(
      kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
      kScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!state.window) {
    problem = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(state.window, kScreenWidth / 2, kScreenHeight / 2);
  state.presenter.onPresented = options.onPresented;
  state.presenter.afterPresent = options.afterPresent;
  // Shown only once it can be drawn in: making a renderer may replace the window underneath.
  if (!OpenPresenter(state.presenter, state.window, problem)) return nullptr;
  SDL_ShowWindow(state.window);
  state.pointer.focused = (SDL_GetWindowFlags(state.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  state.screenshotFolder =
      options.screenshotFolder.empty() ? StartFolder() : options.screenshotFolder;
  state.beforeBlocking = options.beforeBlocking;
  SDL_StartTextInput();
  return frontEnd;
}

}  // namespace dw
