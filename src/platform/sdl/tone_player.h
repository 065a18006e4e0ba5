// The speaker: tones as a square wave at a moderate volume through SDL audio. The device is
// opened at the first tone; when none opens the tones are silent, and nothing is reported.
#pragma once

#include <SDL_audio.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace dw {

struct TonePlayer {
  bool tried = false;            // whether the device was looked for since it was last closed
  SDL_AudioDeviceID device = 0;  // 0: no sound
  int sampleRate = 0;
  // Where the wave stands, in 1/sampleRate of a period: carried from tone to tone, so that
  // the wave has no seam.
  int phase = 0;
  std::vector<int16_t> samples;
  bool quiet = false;  // nothing is left to play, since quietSince
  std::chrono::steady_clock::time_point quietSince{};
};

// Queues a tone of hertz for milliseconds behind what is still playing. Returns at once.
void PlayTone(TonePlayer& player, int hertz, int milliseconds);
void CloseTonePlayer(TonePlayer& player);
// Closes the device once it has played nothing for kIdleBeforeClosing, so that a program
// waiting at a prompt keeps no sound stream running; the next tone opens it again.
void CloseWhenQuiet(TonePlayer& player, std::chrono::steady_clock::time_point now);

// The samples of a square wave of hertz (below sampleRate), for count samples at sampleRate,
// starting at phase (0 .. sampleRate - 1, in 1/sampleRate of a period) and leaving phase where
// the wave ends. Counting whole steps keeps the wave exact however long it plays.
void SquareWave(std::vector<int16_t>& out, int sampleRate, int hertz, size_t count, int& phase);

inline constexpr int16_t kToneAmplitude = 6000;  // about a fifth of full scale
inline constexpr int kLongestToneMs = 10000;
inline constexpr std::chrono::seconds kIdleBeforeClosing{2};

}  // namespace dw
