// Opening the audio device and queueing square waves.
#include "platform/sdl/tone_player.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

namespace dw {
namespace {

// Sound libraries print their failures to find a device on standard error; a machine without
// sound is no error here, so that output goes nowhere while the device is looked for.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

void OpenDevice(TonePlayer& player) {
  player.tried = true;
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 11 ms: a beep starts almost at once
  SDL_AudioSpec have{};
  player.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (player.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  player.sampleRate = have.freq;
  SDL_PauseAudioDevice(player.device, 0);
}

}  // namespace

void SquareWave(std::vector<int16_t>& out, int sampleRate, int hertz, size_t count, int& phase) {
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    out[i] = 2 * phase < sampleRate ? kToneAmplitude : static_cast<int16_t>(-kToneAmplitude);
    phase += hertz;
    if (phase >= sampleRate) phase -= sampleRate;
  }
}

void PlayTone(TonePlayer& player, int hertz, int milliseconds) {
  if (!player.tried) OpenDevice(player);
  if (player.device == 0 || milliseconds <= 0) return;
  // A beep is short; a longer tone is cut rather than filling memory with samples.
  if (milliseconds > kLongestToneMs) milliseconds = kLongestToneMs;
  // Frequencies too low to hear or too high for the sample rate play as silence.
  const bool audible = hertz >= 20 && hertz < player.sampleRate / 2;
  const size_t count =
      static_cast<size_t>(player.sampleRate) * static_cast<size_t>(milliseconds) / 1000;
  SquareWave(player.samples, player.sampleRate, audible ? hertz : 0, count, player.phase);
  if (!audible) player.samples.assign(count, 0);
  SDL_QueueAudio(player.device, player.samples.data(),
                 static_cast<Uint32>(player.samples.size() * sizeof(int16_t)));
  player.quiet = false;
}

void CloseWhenQuiet(TonePlayer& player, std::chrono::steady_clock::time_point now) {
  if (player.device == 0) return;
  if (SDL_GetQueuedAudioSize(player.device) > 0) {
    player.quiet = false;
    return;
  }
  if (!player.quiet) {
    player.quiet = true;
    player.quietSince = now;
    return;
  }
  if (now - player.quietSince < kIdleBeforeClosing) return;
  CloseTonePlayer(player);
  player.tried = false;
}

void CloseTonePlayer(TonePlayer& player) {
  if (player.device != 0) {
    SDL_CloseAudioDevice(player.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  player.device = 0;
}

}  // namespace dw
