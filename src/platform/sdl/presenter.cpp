// Converting the screen to texture pixels and drawing it into the shown area.
#include "platform/sdl/presenter.h"

#include <SDL_hints.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/sdl/display_area.h"
#include "platform/sdl/sharp_scaling.h"
#include "platform/video/text_raster.h"

namespace dw {
namespace {

void UploadScreen(Presenter& presenter, const VideoMemory& video) {
  const bool graphics = video.mode == VideoMode::Graphics;
  const int height = graphics ? kScreenHeight : kTextPixelHeight;
  const size_t count = static_cast<size_t>(kScreenWidth) * static_cast<size_t>(height);
  if (graphics) {
    std::memcpy(presenter.indices.data(), video.pixels.data(), count);
  } else {
    RasteriseText(video, presenter.indices.data());
  }
  for (size_t i = 0; i < count; ++i) {
    presenter.argb[i] = 0xFF000000u | kPaletteRgb[presenter.indices[i] & 0x0F];
  }
  const SDL_Rect rows{0, 0, kScreenWidth, height};
  SDL_UpdateTexture(presenter.texture, &rows, presenter.argb.data(),
                    kScreenWidth * static_cast<int>(sizeof(uint32_t)));
  presenter.shownGeneration = video.generation;
  presenter.shownMode = video.mode;
  presenter.uploaded = true;
}

void ReadBack(Presenter& presenter, int width, int height) {
  PresentedFrame frame;
  frame.width = width;
  frame.height = height;
  frame.argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (SDL_RenderReadPixels(presenter.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.argb.data(),
                           width * static_cast<int>(sizeof(uint32_t))) == 0) {
    presenter.onPresented(frame);
  }
}

// The blocks texture at w x h, made anew when its size changes; false when the renderer cannot
// draw into textures, and the screen is then drawn straight.
bool ReadyBlocks(Presenter& presenter, int w, int h) {
  if (presenter.blocks && presenter.blocksW == w && presenter.blocksH == h) return true;
  if (presenter.blocks) SDL_DestroyTexture(presenter.blocks);
  presenter.blocks = SDL_CreateTexture(presenter.renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, w, h);
  presenter.blocksW = presenter.blocks ? w : 0;
  presenter.blocksH = presenter.blocks ? h : 0;
  if (!presenter.blocks) return false;
  SDL_SetTextureBlendMode(presenter.blocks, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(presenter.blocks, SDL_ScaleModeLinear);
  return true;
}

// What the window's area is drawn from: the screen's rows themselves, or the blocks, drawn now,
// that are smoothed into the area.
struct DrawSource {
  SDL_Texture* texture = nullptr;
  SDL_Rect rect{};
};

DrawSource PrepareSource(Presenter& presenter, const SDL_Rect& screen, const AreaRect& area) {
  const SharpScale scale =
      ChooseSharpScale(screen.w, screen.h, area.w, area.h, presenter.largestTexture);
  DrawSource source{presenter.texture, screen};
  SDL_SetTextureScaleMode(presenter.texture, SDL_ScaleModeNearest);
  if (scale.straight) return source;
  const SDL_Rect blocks{0, 0, screen.w * scale.x, screen.h * scale.y};
  // Blocks of one pixel are the screen itself, smoothed straight from its texture.
  if (scale.x * scale.y > 1 && ReadyBlocks(presenter, blocks.w, blocks.h) &&
      SDL_SetRenderTarget(presenter.renderer, presenter.blocks) == 0) {
    SDL_RenderCopy(presenter.renderer, presenter.texture, &screen, &blocks);
    SDL_SetRenderTarget(presenter.renderer, nullptr);
    return {presenter.blocks, blocks};
  }
  SDL_SetTextureScaleMode(presenter.texture, SDL_ScaleModeLinear);
  return source;
}

// Whether the machine has a GPU that OpenGL can draw with (a DRM render node).
bool HasRenderNode() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

}  // namespace

bool OpenPresenter(Presenter& presenter, SDL_Window* window, std::string& problem) {
  // Without a GPU, OpenGL would draw on the processor too, after a start-up long enough to be
  // seen: the software renderer then writes straight into the window and shows the first frame
  // at once. (SDL_RENDER_DRIVER in the environment still decides when it is set.)
  if (!HasRenderNode()) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  presenter.renderer = SDL_CreateRenderer(window, -1, 0);
  if (!presenter.renderer)
    presenter.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!presenter.renderer) {
    problem = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  presenter.texture = SDL_CreateTexture(presenter.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (!presenter.texture) {
    problem = std::string("cannot make the screen texture: ") + SDL_GetError();
    ClosePresenter(presenter);
    return false;
  }
  // Every pixel is opaque: drawn without blending, the software renderer copies rows at once.
  SDL_SetTextureBlendMode(presenter.texture, SDL_BLENDMODE_NONE);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(presenter.renderer, &info) == 0) {
    presenter.largestTexture = std::min(info.max_texture_width, info.max_texture_height);
  }
  presenter.indices.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  presenter.argb.assign(presenter.indices.size(), 0);
  return true;
}

void ClosePresenter(Presenter& presenter) {
  if (presenter.blocks) SDL_DestroyTexture(presenter.blocks);
  if (presenter.texture) SDL_DestroyTexture(presenter.texture);
  if (presenter.renderer) SDL_DestroyRenderer(presenter.renderer);
  presenter.blocks = nullptr;
  presenter.texture = nullptr;
  presenter.renderer = nullptr;
}

bool PresentNeeded(const Presenter& presenter, const VideoMemory& video) {
  return presenter.stale || !presenter.uploaded || video.generation != presenter.shownGeneration ||
         video.mode != presenter.shownMode;
}

bool PresentIfDue(Presenter& presenter, const VideoMemory& video, Clock::time_point now) {
  if (!PresentNeeded(presenter, video) || now < NextPresentAllowed(presenter)) return false;
  if (!presenter.uploaded || video.generation != presenter.shownGeneration ||
      video.mode != presenter.shownMode) {
    UploadScreen(presenter, video);
  }
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(presenter.renderer, &outW, &outH);
  const AreaRect area = ShownArea(outW, outH);
  const int rows = presenter.shownMode == VideoMode::Graphics ? kScreenHeight : kTextPixelHeight;
  const SDL_Rect target{area.x, area.y, area.w, area.h};
  const DrawSource source = PrepareSource(presenter, {0, 0, kScreenWidth, rows}, area);
  SDL_SetRenderDrawColor(presenter.renderer, 0, 0, 0, 255);
  SDL_RenderClear(presenter.renderer);
  SDL_RenderCopy(presenter.renderer, source.texture, &source.rect, &target);
  if (presenter.onPresented) ReadBack(presenter, outW, outH);
  SDL_RenderPresent(presenter.renderer);
  if (presenter.afterPresent) presenter.afterPresent();
  presenter.lastPresent = now;
  presenter.stale = false;
  return true;
}

}  // namespace dw
