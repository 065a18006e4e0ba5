// The translation table from SDL's keys to PC key bytes, and typed text to code page 437.
#include "platform/sdl/key_map.h"

#include "platform/input/scan_codes.h"
#include "platform/video/code_page.h"

namespace dw {
namespace {

struct KeyEntry {
  SDL_Keycode sym;
  uint8_t character;  // 0 for an extended key
  uint8_t scanCode;
};

constexpr KeyEntry kKeys[] = {
    {SDLK_RETURN, kCharEnter, 0},
    {SDLK_KP_ENTER, kCharEnter, 0},
    {SDLK_ESCAPE, kCharEscape, 0},
    {SDLK_BACKSPACE, kCharBackspace, 0},
    {SDLK_TAB, kCharTab, 0},
    {SDLK_F1, 0, FunctionKeyScan(1)},
    {SDLK_F2, 0, FunctionKeyScan(2)},
    {SDLK_F3, 0, FunctionKeyScan(3)},
    {SDLK_F4, 0, FunctionKeyScan(4)},
    {SDLK_F5, 0, FunctionKeyScan(5)},
    {SDLK_F6, 0, FunctionKeyScan(6)},
    {SDLK_F7, 0, FunctionKeyScan(7)},
    {SDLK_F8, 0, FunctionKeyScan(8)},
    {SDLK_F9, 0, FunctionKeyScan(9)},
    {SDLK_F10, 0, FunctionKeyScan(10)},
    {SDLK_UP, 0, kScanUp},
    {SDLK_DOWN, 0, kScanDown},
    {SDLK_LEFT, 0, kScanLeft},
    {SDLK_RIGHT, 0, kScanRight},
    {SDLK_HOME, 0, kScanHome},
    {SDLK_END, 0, kScanEnd},
    {SDLK_PAGEUP, 0, kScanPgUp},
    {SDLK_PAGEDOWN, 0, kScanPgDn},
    {SDLK_INSERT, 0, kScanInsert},
    {SDLK_DELETE, 0, kScanDelete},
};

// The keypad's keys when Num Lock is off; with it on they type digits through text input.
constexpr KeyEntry kKeypadKeys[] = {
    {SDLK_KP_8, 0, kScanUp},          {SDLK_KP_2, 0, kScanDown}, {SDLK_KP_4, 0, kScanLeft},
    {SDLK_KP_6, 0, kScanRight},       {SDLK_KP_7, 0, kScanHome}, {SDLK_KP_1, 0, kScanEnd},
    {SDLK_KP_9, 0, kScanPgUp},        {SDLK_KP_3, 0, kScanPgDn}, {SDLK_KP_0, 0, kScanInsert},
    {SDLK_KP_PERIOD, 0, kScanDelete},
};

KeyAction FromEntry(const KeyEntry& entry) {
  if (entry.character != 0) return {KeyAction::Kind::Character, entry.character};
  return {KeyAction::Kind::Extended, entry.scanCode};
}

// The code page 437 byte of a printable character, or 0.
uint8_t Cp437Byte(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (kCodePage437[static_cast<size_t>(b)] == c) return static_cast<uint8_t>(b);
  }
  return 0;
}

}  // namespace

KeyAction TranslateKey(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  if (key.sym == SDLK_F11 || (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER))) {
    return {KeyAction::Kind::ToggleFullScreen, 0};
  }
  // Desktops often take PrintScreen for their own screenshots; F12 is a key the program and
  // the desktops leave alone.
  if (key.sym == SDLK_PRINTSCREEN || key.sym == SDLK_F12) return {KeyAction::Kind::Screenshot, 0};
  for (const KeyEntry& entry : kKeys) {
    if (entry.sym == key.sym) return FromEntry(entry);
  }
  if ((key.mod & KMOD_NUM) == 0) {
    for (const KeyEntry& entry : kKeypadKeys) {
      if (entry.sym == key.sym) return FromEntry(entry);
    }
  }
  return {};
}

std::string TypedCharacters(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + static_cast<size_t>(length) > utf8.size()) {
      ++i;  // a stray or cut byte: skip it
      continue;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid) {
      ++i;
      continue;
    }
    i += static_cast<size_t>(length);
    if (uint8_t b = Cp437Byte(c)) out.push_back(static_cast<char>(b));
  }
  return out;
}

}  // namespace dw
