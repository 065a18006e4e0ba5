// Loading SDL2 with dlopen and the forwarders that stand in for its functions.
#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

// SDL's headers declare its functions with default visibility, which the forwarders defined here
// would take on. Hidden, they stay inside the program: nothing outside it (SDL itself, once
// loaded, included) can bind to them in place of SDL's own.
#define DECLSPEC __attribute__((visibility("hidden")))
#include <SDL.h>

// Every SDL function called by the front end, its tests or bench/window: return type, name,
// parameters, arguments. A call to one missing here fails to link.
#define DW_SDL_FUNCTIONS(X)                                                                       \
  X(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))                                   \
  X(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),            \
    (window, index, flags))                                                                       \
  X(SDL_Texture*, SDL_CreateTexture,                                                              \
    (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),                           \
    (renderer, format, access, w, h))                                                             \
  X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags), \
    (title, x, y, w, h, flags))                                                                   \
  X(void, SDL_Delay, (Uint32 ms), (ms))                                                           \
  X(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))                             \
  X(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))                                 \
  X(void, SDL_DestroyWindow, (SDL_Window * window), (window))                                     \
  X(const char*, SDL_GetCurrentVideoDriver, (void), ())                                           \
  X(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))    \
  X(const char*, SDL_GetError, (void), ())                                                        \
  X(const char*, SDL_GetKeyName, (SDL_Keycode key), (key))                                        \
  X(Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev))                               \
  X(SDL_Renderer*, SDL_GetRenderer, (SDL_Window * window), (window))                              \
  X(int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo * info),                 \
    (renderer, info))                                                                             \
  X(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))  \
  X(SDL_Scancode, SDL_GetScancodeFromKey, (SDL_Keycode key), (key))                               \
  X(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))                                  \
  X(SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id))                                          \
  X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))               \
  X(const char*, SDL_GetWindowTitle, (SDL_Window * window), (window))                             \
  X(int, SDL_InitSubSystem, (Uint32 flags), (flags))                                              \
  X(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                       \
    (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,    \
     int allowed_changes),                                                                        \
    (device, iscapture, desired, obtained, allowed_changes))                                      \
  X(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))           \
  X(int, SDL_PollEvent, (SDL_Event * event), (event))                                             \
  X(int, SDL_PushEvent, (SDL_Event * event), (event))                                             \
  X(int, SDL_QueueAudio, (SDL_AudioDeviceID dev, const void* data, Uint32 len), (dev, data, len)) \
  X(void, SDL_Quit, (void), ())                                                                   \
  X(void, SDL_QuitSubSystem, (Uint32 flags), (flags))                                             \
  X(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))                                  \
  X(int, SDL_RenderCopy,                                                                          \
    (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect* srcrect,                     \
     const SDL_Rect* dstrect),                                                                    \
    (renderer, texture, srcrect, dstrect))                                                        \
  X(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))                               \
  X(int, SDL_RenderReadPixels,                                                                    \
    (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),      \
    (renderer, rect, format, pixels, pitch))                                                      \
  X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))                  \
  X(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),   \
    (renderer, r, g, b, a))                                                                       \
  X(int, SDL_SetRenderTarget, (SDL_Renderer * renderer, SDL_Texture * texture),                   \
    (renderer, texture))                                                                          \
  X(int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode),               \
    (texture, blendMode))                                                                         \
  X(int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode),               \
    (texture, scaleMode))                                                                         \
  X(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))           \
  X(void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h),                  \
    (window, min_w, min_h))                                                                       \
  X(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))          \
  X(void, SDL_ShowWindow, (SDL_Window * window), (window))                                        \
  X(void, SDL_StartTextInput, (void), ())                                                         \
  X(int, SDL_UpdateTexture,                                                                       \
    (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),                 \
    (texture, rect, pixels, pitch))                                                               \
  X(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))

namespace dw {
namespace {

// Where each function was found in the loaded library; all null until it is loaded.
struct SdlFunctions {
#define DW_SDL_POINTER(ret, name, params, args) ret(SDLCALL* name) params = nullptr;
  DW_SDL_FUNCTIONS(DW_SDL_POINTER)
#undef DW_SDL_POINTER
};

// Constant-initialised, so that it is null before any constructor of the program runs.
constinit SdlFunctions loaded;

std::string Problem(const char* file, const char* error) {
  return std::string("the window needs the SDL2 library (") + file +
         "): " + (error ? error : "it cannot be loaded");
}

// Opens file and looks every function up into functions; the library's handle, or nullptr with
// the reason in problem (and nothing left open).
void* Open(const char* file, SdlFunctions& functions, std::string& problem) {
  // RTLD_LOCAL: SDL's symbols stay out of the program's global scope, where they would stand
  // beside the forwarders of the same names.
  void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    problem = Problem(file, ::dlerror());
    return nullptr;
  }
  SdlFunctions found;
#define DW_SDL_LOOK_UP(ret, name, params, args)                                \
  found.name = reinterpret_cast<decltype(found.name)>(::dlsym(handle, #name)); \
  if (!found.name) {                                                           \
    problem = Problem(file, ::dlerror());                                      \
    ::dlclose(handle);                                                         \
    return nullptr;                                                            \
  }
  DW_SDL_FUNCTIONS(DW_SDL_LOOK_UP)
#undef DW_SDL_LOOK_UP
  functions = found;
  return handle;
}

[[noreturn]] void NotLoaded(const char* name) {
  std::fprintf(stderr, "depthweave: %s called before the SDL2 library was loaded\n", name);
  std::abort();
}

}  // namespace

bool LoadSdlLibrary(std::string& problem) {
  // Once loaded, the library stays for the rest of the run: SDL keeps threads and handlers
  // that must not outlive its code.
  static bool done = false;
  if (done) return true;
  done = Open(kSdlLibraryFile, loaded, problem) != nullptr;
  return done;
}

bool CheckSdlLibrary(const char* file, std::string& problem) {
  SdlFunctions functions;
  void* handle = Open(file, functions, problem);
  if (!handle) return false;
  ::dlclose(handle);
  return true;
}

}  // namespace dw

// The forwarders, with the names and signatures the SDL headers above declare.
extern "C" {
#define DW_SDL_FORWARD(ret, name, params, args) \
  ret SDLCALL name params {                     \
    if (!dw::loaded.name) dw::NotLoaded(#name); \
    return dw::loaded.name args;                \
  }
DW_SDL_FUNCTIONS(DW_SDL_FORWARD)
#undef DW_SDL_FORWARD
}
