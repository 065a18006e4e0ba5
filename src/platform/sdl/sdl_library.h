// SDL2, loaded when the window is wanted rather than when the program starts. Linked directly,
// SDL and the fifty-odd libraries it needs (X11, Wayland, sound, ...) would be loaded by every
// batch command as well, and would take most of their start-up time.
//
// sdl_library.cpp defines each SDL function the front end, its tests and its measurements call,
// with SDL's own name and signature, as a forwarder to the loaded library: the code calls SDL as
// if it were linked, and SDL's headers check every signature.
#pragma once

#include <string>

namespace dw {

// SDL2's soname: the library every SDL2 2.x release installs.
inline constexpr const char* kSdlLibraryFile = "libSDL2-2.0.so.0";

// Loads SDL2 and finds every function the forwarders need; true once that has succeeded (later
// calls do nothing more). Otherwise false with the reason in problem, ready to be shown after
// "depthweave: ". Calling an SDL function before it has succeeded ends the program with a
// message on standard error.
bool LoadSdlLibrary(std::string& problem);

// For tests: whether `file` would serve as SDL2 (it is opened, every function looked up, and it
// is closed again), with the problem worded as LoadSdlLibrary words it. The forwarders are left
// as they were.
bool CheckSdlLibrary(const char* file, std::string& problem);

}  // namespace dw
