// The keys of the PC keyboard as the keyboard service hands them over: an ordinary key is its
// character, an extended key is 0 followed by its scan code. This is the one list of them; the
// program's key codes, the replay scripts' key names and every front end's translation table
// are built on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dw {

// Characters of the keys that type one.
inline constexpr uint8_t kCharBackspace = 8;
inline constexpr uint8_t kCharTab = 9;
inline constexpr uint8_t kCharEnter = 13;
inline constexpr uint8_t kCharEscape = 27;
inline constexpr uint8_t kCharSpace = 32;

// Scan codes of the extended keys.
inline constexpr uint8_t kScanF1 = 59;  // F2 .. F10 follow: 60 .. 68
inline constexpr uint8_t kScanF10 = 68;
inline constexpr uint8_t kScanHome = 71;
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanPgUp = 73;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanEnd = 79;
inline constexpr uint8_t kScanDown = 80;
inline constexpr uint8_t kScanPgDn = 81;
inline constexpr uint8_t kScanInsert = 82;
inline constexpr uint8_t kScanDelete = 83;

// The scan code of function key n (1..10).
inline constexpr uint8_t FunctionKeyScan(int n) {
  return static_cast<uint8_t>(kScanF1 + n - 1);
}

// A key by name: either a character (scanCode 0) or an extended key (character 0).
struct NamedKey {
  std::string_view name;  // lower case, as replay scripts write it between < and >
  uint8_t character;
  uint8_t scanCode;
};

inline constexpr NamedKey kNamedKeys[] = {
    {"enter", kCharEnter, 0},
    {"esc", kCharEscape, 0},
    {"space", kCharSpace, 0},
    {"tab", kCharTab, 0},
    {"backspace", kCharBackspace, 0},
    {"lt", '<', 0},
    {"f1", 0, 59},
    {"f2", 0, 60},
    {"f3", 0, 61},
    {"f4", 0, 62},
    {"f5", 0, 63},
    {"f6", 0, 64},
    {"f7", 0, 65},
    {"f8", 0, 66},
    {"f9", 0, 67},
    {"f10", 0, kScanF10},
    {"home", 0, kScanHome},
    {"up", 0, kScanUp},
    {"pgup", 0, kScanPgUp},
    {"left", 0, kScanLeft},
    {"right", 0, kScanRight},
    {"end", 0, kScanEnd},
    {"down", 0, kScanDown},
    {"pgdn", 0, kScanPgDn},
    {"insert", 0, kScanInsert},
    {"delete", 0, kScanDelete},
};

// The key of a lower-case name, if there is one.
inline std::optional<NamedKey> FindNamedKey(std::string_view name) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) return key;
  }
  return std::nullopt;
}

}  // namespace dw
