// The keyboard buffer of the emulated PC: key bytes as the keyboard service delivers them, an
// ordinary key as its character, an extended key as 0 followed by its scan code. Front ends fill
// it through the machine's HostKeyTyped and HostExtendedKeyTyped.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace dw {

// The PC's own buffer held 15 keys; this one holds 32 bytes (16 keys at least, an extended key
// taking two), so that a paste or keys typed while the program works cannot pile up work the
// program would do key by key. A key that does not fit is dropped whole.
inline constexpr size_t kKeyboardBufferBytes = 32;
// Dropped keys closer together than this are one burst, which beeps once, as the PC beeped at a
// full buffer: a paste that overflows for seconds is one beep, not one a key.
inline constexpr std::chrono::milliseconds kKeyOverflowBurstGap{1000};
inline constexpr int kKeyOverflowHertz = 880;
inline constexpr int kKeyOverflowMilliseconds = 40;

struct KeyboardBuffer {
  std::deque<uint8_t> bytes;
  bool beepOwed = false;  // a burst of dropped keys began; the keyboard service sounds it
  bool dropped = false;   // a key was ever dropped, at lastDrop
  std::chrono::steady_clock::time_point lastDrop{};
};

}  // namespace dw
