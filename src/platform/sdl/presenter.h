// Presenting video memory in the window: the screen of the current mode converted through the
// 16-colour palette into one streaming texture and drawn into the centred 4:3 area with black
// around it, nearest neighbour at whole multiples and sharply scaled at any other size
// (sharp_scaling.h). It presents only when something changed and at most 60 times a second, so
// a picture drawn row by row shows as it grows without slowing the drawing.
#pragma once

#include <SDL_render.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/presented_frame.h"
#include "platform/video/video_memory.h"

namespace dw {

using Clock = std::chrono::steady_clock;

struct Presenter {
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;  // 640 x 480; text mode uses its top 640 x 400
  SDL_Texture* blocks = nullptr;   // the screen in whole blocks, smoothed to sizes between them
  int blocksW = 0, blocksH = 0;
  int largestTexture = 0;  // the renderer's largest texture side; 0 when it names none
  uint64_t shownGeneration = 0;
  VideoMode shownMode = VideoMode::Text;
  bool uploaded = false;  // whether the texture holds any screen yet
  bool stale = true;      // the window needs drawing again (shown, resized, exposed)
  Clock::time_point lastPresent{};
  std::vector<uint8_t> indices;  // the screen as shown, colour indices
  std::vector<uint32_t> argb;    // the same through the palette
  // When set, every presented frame is read back and handed over.
  std::function<void(const PresentedFrame&)> onPresented;
  std::function<void()> afterPresent;
};

inline constexpr std::chrono::microseconds kFrameInterval{16667};

bool OpenPresenter(Presenter& presenter, SDL_Window* window, std::string& problem);
void ClosePresenter(Presenter& presenter);

// Whether the window shows something other than video memory holds.
bool PresentNeeded(const Presenter& presenter, const VideoMemory& video);
// The earliest time the next frame may be presented.
inline Clock::time_point NextPresentAllowed(const Presenter& presenter) {
  return presenter.lastPresent + kFrameInterval;
}
// Presents when needed and allowed at now; returns whether it presented.
bool PresentIfDue(Presenter& presenter, const VideoMemory& video, Clock::time_point now);

}  // namespace dw
