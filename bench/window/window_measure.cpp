// Measures the window front end on the display it is given, with the whole program running in
// it: the time from start to the first presented screen (the title screen with the drive
// prompt), the CPU the program uses while it waits at the menu, and the time from a key event
// to the presented frame that shows its effect. bench/window-measure runs it on an Xvfb of its
// own.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/shell.h"
#include "platform/headless/headless_front_end.h"
#include "platform/input/scan_codes.h"
#include "platform/machine.h"
#include "platform/sdl/window_front_end.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What the program's thread tells the measuring thread: the times of presented frames, or of
// waits for input.
struct Presents {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Clock::time_point> times;

  void Add(Clock::time_point t) {
    std::lock_guard<std::mutex> lock(mutex);
    times.push_back(t);
    changed.notify_all();
  }
  // The first time noted after `after`, waiting up to `longest` for it.
  bool Next(Clock::time_point after, Clock::time_point& at,
            std::chrono::milliseconds longest = 1s) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, longest, [&] {
      for (Clock::time_point t : times) {
        if (t >= after) {
          at = t;
          return true;
        }
      }
      return false;
    });
  }
};

void Push(SDL_Event event) {
  SDL_PushEvent(&event);
}

SDL_Event KeyDown(SDL_Keycode sym) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = sym;
  return event;
}

SDL_Event Typed(char c) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.text[0] = c;
  return event;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Results {
  double pictureMs = -1;
  int pictureFrames = 0;
  double startMs = -1;
  double idlePercent = -1;
  std::vector<double> keyMs;
};

// The measuring thread: drives the program with SDL events and times what the window presents.
void Measure(Presents& presents, Presents& waits, Clock::time_point start, Results& results) {
  Clock::time_point first;
  if (!presents.Next(start, first)) {
    Push(SDL_Event{SDL_QUIT});
    return;
  }
  results.startMs = Ms(first - start);
  std::this_thread::sleep_for(300ms);  // the drive prompt's beep is over
  Push(Typed('d'));
  std::this_thread::sleep_for(700ms);  // the menu is up and nothing moves
  const double before = CpuSeconds();
  const Clock::time_point idleStart = Clock::now();
  std::this_thread::sleep_for(5s);
  results.idlePercent = 100.0 * (CpuSeconds() - before) / (Ms(Clock::now() - idleStart) / 1000);
  // Down and up the menu: each key moves the highlight, so each frame after it shows its effect.
  for (int i = 0; i < 50; ++i) {
    const Clock::time_point pushed = Clock::now();
    Push(KeyDown(i % 2 == 0 ? SDLK_DOWN : SDLK_UP));
    Clock::time_point shown;
    if (presents.Next(pushed, shown)) results.keyMs.push_back(Ms(shown - pushed));
    std::this_thread::sleep_for(40ms);
  }
  // A white/black picture of the first sample, from the browser's Enter to the closing prompt.
  Clock::time_point at;
  const Clock::time_point chosen = Clock::now();
  Push(KeyDown(SDLK_F2));
  if (waits.Next(chosen, at)) {
    std::this_thread::sleep_for(200ms);
    const Clock::time_point picked = Clock::now();
    Push(KeyDown(SDLK_RETURN));
    if (waits.Next(picked, at, 30s)) {
      results.pictureMs = Ms(at - picked);
      std::lock_guard<std::mutex> lock(presents.mutex);
      for (Clock::time_point t : presents.times) {
        results.pictureFrames += t >= picked && t <= at;
      }
    }
  }
  Push(SDL_Event{SDL_QUIT});
}

// The same picture on the headless front end, which presents nothing: the time decoding takes
// by itself.
struct TimedHeadless : dw::HeadlessFrontEnd {
  Clock::time_point delivered{}, ended{};
  uint64_t deliveredMs = 0, endedMs = 0;  // the virtual clock of pauses and tones
  void WaitForInput(dw::Machine& machine) override {
    if (script.empty()) {
      ended = Clock::now();
      endedMs = clockMs;
      throw dw::InputExhausted{};
    }
    HeadlessFrontEnd::WaitForInput(machine);
    delivered = Clock::now();
    deliveredMs = clockMs;
  }
};

// The time the picture took headless, and the pauses and tones in it that a real front end
// waits for.
double HeadlessPictureMs(double& pausedMs) {
  TimedHeadless frontEnd;
  dw::TypeKey(frontEnd, 'd');
  dw::TypeExtendedKey(frontEnd, dw::FunctionKeyScan(2));
  dw::TypeKey(frontEnd, dw::kCharEnter);
  auto machine = std::make_unique<dw::Machine>();
  auto app = std::make_unique<dw::AppState>();
  dw::AttachFrontEnd(*machine, frontEnd);
  dw::MapDrives(machine->dos, dw::DriveDefaults{".", DEPTHWEAVE_SAMPLES, "."},
                [](const char*) -> const char* { return nullptr; });
  try {
    dw::RunProgram(*machine, *app);
  } catch (const dw::InputExhausted&) {
  }
  pausedMs = static_cast<double>(frontEnd.endedMs - frontEnd.deliveredMs);
  return Ms(frontEnd.ended - frontEnd.delivered);
}

}  // namespace

int main() {
  const Clock::time_point start = Clock::now();
  Presents presents;
  Presents waits;
  Results results;
  std::string problem;
  dw::WindowOptions options;
  double startCpu = -1;
  options.afterPresent = [&presents, &startCpu] {
    if (startCpu < 0) startCpu = CpuSeconds();
    presents.Add(Clock::now());
  };
  options.beforeBlocking = [&waits] { waits.Add(Clock::now()); };
  if (!dw::DisplayAnswers()) {
    std::fprintf(stderr, "window-measure: no display answers\n");
    return 2;
  }
  const Clock::time_point answered = Clock::now();
  std::unique_ptr<dw::FrontEnd> frontEnd = dw::OpenWindowFrontEnd(options, problem);
  const Clock::time_point opened = Clock::now();
  if (!frontEnd) {
    std::fprintf(stderr, "window-measure: %s\n", problem.c_str());
    return 2;
  }
  // Which of SDL's drivers drew: the figures depend on it.
  SDL_RendererInfo info{};
  if (SDL_Window* window = SDL_GetWindowFromID(1)) {
    SDL_GetRendererInfo(SDL_GetRenderer(window), &info);
  }
  const std::string drawnBy = std::string(SDL_GetCurrentVideoDriver()) + ", renderer " +
                              (info.name ? info.name : "unknown");
  auto machine = std::make_unique<dw::Machine>();
  auto app = std::make_unique<dw::AppState>();
  dw::AttachFrontEnd(*machine, *frontEnd);
  dw::MapDrives(machine->dos, dw::DriveDefaults{".", DEPTHWEAVE_SAMPLES, "."},
                [](const char*) -> const char* { return nullptr; });
  std::thread measuring(Measure, std::ref(presents), std::ref(waits), start, std::ref(results));
  try {
    dw::RunProgram(*machine, *app);
  } catch (const dw::HostQuit&) {
  }
  measuring.join();
  frontEnd.reset();

  std::printf("video driver %s\n", drawnBy.c_str());
  std::printf("start to the first presented screen: %.1f ms (target under 150 ms)\n",
              results.startMs);
  std::printf("  CPU used by then: %.1f ms (on a busy machine the wall time is longer)\n",
              startCpu * 1000);
  std::printf(
      "  of which: display connected %.1f ms, window opened %.1f ms, program to frame %.1f ms\n",
      Ms(answered - start), Ms(opened - answered), results.startMs - Ms(opened - start));
  std::printf("CPU while idle at the menu over 5 s: %.2f %% of a core (target under 1 %%)\n",
              results.idlePercent);
  if (!results.keyMs.empty()) {
    std::vector<double> sorted = results.keyMs;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "key event to the presented frame: median %.2f ms, worst %.2f ms over %zu keys "
        "(target under 17 ms)\n",
        sorted[sorted.size() / 2], sorted.back(), sorted.size());
  }
  double pausedMs = 0;
  const double headlessMs = HeadlessPictureMs(pausedMs);
  std::printf(
      "white/black picture of the first sample, Enter to closing prompt: %.1f ms in the window "
      "(%d frames presented); headless %.1f ms of work and %.0f ms of pauses and beeps\n",
      results.pictureMs, results.pictureFrames, headlessMs, pausedMs);
  const bool met = results.startMs >= 0 && results.startMs < 150 && results.idlePercent < 1 &&
                   !results.keyMs.empty() &&
                   *std::max_element(results.keyMs.begin(), results.keyMs.end()) < 17;
  std::printf("%s\n", met ? "all targets met" : "a target was missed");
  return met ? 0 : 1;
}
