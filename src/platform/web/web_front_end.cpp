// The web page's front end: host events come from a queue the page fills (web_host.js), the
// screen goes to the canvas as RGBA through the 16-colour palette, and waits sleep in the
// browser's event loop until the page wakes them.
#include "platform/web/web_front_end.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "platform/machine.h"
#include "platform/video/text_raster.h"

namespace dw {
namespace {

// What the page queued, one event at a time: [kind, a, b]; kind 0 when the queue is empty.
enum EventKind : int { kNone = 0, kKey = 1, kExtendedKey = 2, kMotion = 3, kButtons = 4 };

// The page's side, in web_host.js, reached through Module.
EM_JS(int, WebTakeEvent, (int* out), {
  const e = Module.dwHost.events.shift();
  if (!e) return 0;
  HEAP32[(out >> 2)] = e[0];
  HEAP32[(out >> 2) + 1] = e[1];
  HEAP32[(out >> 2) + 2] = e[2];
  return e[0];
});
EM_JS(void, WebDraw, (const uint8_t* rgba, int width, int height),
      { Module.dwHost.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
EM_JS(void, WebTone, (int hertz, int milliseconds), { Module.dwHost.tone(hertz, milliseconds); });
// Sleeps in the browser until an event is queued or the time is up.
EM_ASYNC_JS(void, WebWait, (int milliseconds), { await Module.dwHost.wait(milliseconds); });
EM_JS(void, WebIdle, (), { Module.dwHost.idle(); });

constexpr auto kFrameInterval = std::chrono::milliseconds(16);
constexpr auto kYieldInterval = std::chrono::milliseconds(30);
constexpr int kLongestWaitMs = 250;

}  // namespace

// Takes what the page queued; stops after a button goes down, so that a click whose release
// came at once is seen pressed by the program's next look at the mouse.
bool WebFrontEnd::TakeEvents(Machine& machine) {
  bool any = false;
  int event[3];
  while (WebTakeEvent(event) != kNone) {
    any = true;
    switch (event[0]) {
      case kKey:
        HostKeyTyped(machine, static_cast<uint8_t>(event[1]));
        break;
      case kExtendedKey:
        HostExtendedKeyTyped(machine, static_cast<uint8_t>(event[1]));
        break;
      case kMotion:
        HostMouseMoved(machine, event[1], event[2]);
        break;
      case kButtons:
        HostMouseButtons(machine, static_cast<uint16_t>(event[1]));
        if (event[1] != 0) return true;
        break;
      default:
        break;
    }
  }
  return any;
}

// Draws the screen when it changed, at most once a frame unless `now`.
void WebFrontEnd::Present(Machine& machine, bool now) {
  const Clock::time_point time = Clock::now();
  if (!now && time < nextPresent_) return;
  nextPresent_ = time + kFrameInterval;
  const ScreenImage image = ScreenAsShown(machine.video);
  if (image.width == shownWidth_ && image.height == shownHeight_ && image.indices == shown_) return;
  shown_ = image.indices;
  shownWidth_ = image.width;
  shownHeight_ = image.height;
  rgba_.resize(shown_.size() * 4);
  for (size_t i = 0; i < shown_.size(); ++i) {
    const uint32_t rgb = kPaletteRgb[shown_[i] & 15];
    rgba_[i * 4] = static_cast<uint8_t>(rgb >> 16);
    rgba_[i * 4 + 1] = static_cast<uint8_t>(rgb >> 8);
    rgba_[i * 4 + 2] = static_cast<uint8_t>(rgb);
    rgba_[i * 4 + 3] = 255;
  }
  WebDraw(rgba_.data(), shownWidth_, shownHeight_);
}

void WebFrontEnd::Poll(Machine& machine, PollKind) {
  TakeEvents(machine);
  KeepResponsive(machine);
}

// Work that runs without waiting still lets the browser draw and deliver events now and then.
void WebFrontEnd::KeepResponsive(Machine& machine) {
  Present(machine, false);
  const Clock::time_point now = Clock::now();
  if (now < nextYield_) return;
  nextYield_ = now + kYieldInterval;
  WebWait(0);
  TakeEvents(machine);
}

// The page is told once that the program waits (it then saves drive C:), however long the wait.
void WebFrontEnd::WaitForInput(Machine& machine) {
  for (bool told = false;; told = true) {
    if (TakeEvents(machine) || Quitting(machine)) return;
    Present(machine, true);
    if (!told) WebIdle();
    WebWait(kLongestWaitMs);
  }
}

void WebFrontEnd::Pause(Machine& machine, int milliseconds) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    TakeEvents(machine);
    if (Quitting(machine)) return;
    Present(machine, false);
    const Clock::time_point now = Clock::now();
    if (now >= end) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    WebWait(static_cast<int>(std::clamp<long long>(left, 1, 16)));
  }
}

void WebFrontEnd::Tone(Machine& machine, int hertz, int milliseconds) {
  Present(machine, true);
  WebTone(hertz, milliseconds);
  Pause(machine, milliseconds);
}

}  // namespace dw
