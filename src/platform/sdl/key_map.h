// The window's keys as the PC keyboard gives them: characters come from SDL's text input (so
// every keyboard layout types what its keys show), the keys that type no character are looked
// up here. Alt+Enter, F11, PrintScreen and F12 belong to the window and never reach the program.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dw {

struct KeyAction {
  enum class Kind : uint8_t { None, Character, Extended, ToggleFullScreen, Screenshot };
  Kind kind = Kind::None;
  uint8_t code = 0;  // Character: the character; Extended: the scan code
};

// What a pressed key does. Keys that type a character are None here: their text input types it.
KeyAction TranslateKey(const SDL_Keysym& key);

// The code page 437 bytes of typed UTF-8 text; characters the code page lacks, control
// characters and malformed bytes are left out.
std::string TypedCharacters(std::string_view utf8);

}  // namespace dw
