// The window front end's pure parts: where the screen goes in the window and how the pointer
// maps onto the mouse driver, how keys and typed text become PC key bytes, the screenshot's
// file name, and the tone's wave.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/input/scan_codes.h"
#include "platform/sdl/button_latch.h"
#include "platform/sdl/display_area.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/pointer_motion.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sharp_scaling.h"
#include "platform/sdl/tone_player.h"
#include "support/test_files.h"

namespace dw {
namespace {

TEST(ShownArea, LargestCentred4By3AreaOfAnyWindow) {
  struct Case {
    int outW, outH;
    AreaRect area;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},        // exact
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
      {1281, 961, {0, 0, 1281, 960}},      // odd sizes keep 4:3 as closely as whole pixels can
      {0, 480, {0, 0, 0, 0}},              // a minimised window draws nothing
  };
  for (const Case& c : cases) {
    const AreaRect a = ShownArea(c.outW, c.outH);
    EXPECT_EQ(a.x, c.area.x) << c.outW << "x" << c.outH;
    EXPECT_EQ(a.y, c.area.y) << c.outW << "x" << c.outH;
    EXPECT_EQ(a.w, c.area.w) << c.outW << "x" << c.outH;
    EXPECT_EQ(a.h, c.area.h) << c.outW << "x" << c.outH;
  }
}

TEST(WindowScale, LargestWholeMultipleThatLeavesRoomOnTheDesktop) {
  struct Case {
    int w, h, scale;
  };
  const Case cases[] = {
      {1920, 1080, 2},                 // 1280 x 960 fits in 1728 x 972
      {1280, 1024, 1},                 // 1280 x 960 would fill it edge to edge
      {3840, 2160, 4},                 // a high-density desktop
      {800, 600, 1},   {320, 200, 1},  // never less than 1
  };
  for (const Case& c : cases) EXPECT_EQ(WindowScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(SharpScale, WholeMultiplesStraightOtherSizesFromTheBlocksJustLarger) {
  struct Case {
    int sourceW, sourceH, areaW, areaH, largest;
    SharpScale scale;
  };
  const Case cases[] = {
      {640, 480, 640, 480, 0, {true, 1, 1}},        // graphics at 1x, 2x and 5x: nearest neighbour
      {640, 480, 1280, 960, 0, {true, 1, 1}},       //
      {640, 400, 3200, 2400, 0, {true, 1, 1}},      // text at its first whole multiple, 5 x 6
      {640, 400, 640, 480, 0, {false, 1, 2}},       // text in the 1x window: rows 1.2 tall
      {640, 400, 960, 720, 0, {false, 2, 2}},       // 1.5 x 1.8
      {640, 400, 1280, 960, 0, {false, 2, 3}},      // 2 x 2.4: columns stay whole
      {640, 480, 820, 615, 0, {false, 2, 2}},       // graphics in between
      {640, 480, 320, 240, 0, {false, 1, 1}},       // smaller than the screen: smoothed straight
      {640, 400, 2880, 2160, 2048, {false, 3, 5}},  // the renderer's largest texture
      {640, 400, 0, 0, 0, {true, 1, 1}},            // a minimised window
  };
  for (const Case& c : cases) {
    const SharpScale s = ChooseSharpScale(c.sourceW, c.sourceH, c.areaW, c.areaH, c.largest);
    EXPECT_EQ(s.straight, c.scale.straight) << c.areaW << "x" << c.areaH;
    EXPECT_EQ(s.x, c.scale.x) << c.areaW << "x" << c.areaH;
    EXPECT_EQ(s.y, c.scale.y) << c.areaW << "x" << c.areaH;
  }
}

TEST(PointerToVirtual, OneTextCellOnScreenIsOneCellOfTheDriver) {
  // A 2x window with bars: the area is 1280 x 960 at (320, 60); a cell is 16 x 38.4 pixels.
  const AreaRect area{320, 60, 1280, 960};
  EXPECT_EQ(PointerToVirtual(area, 320, 60).x, 0);
  EXPECT_EQ(PointerToVirtual(area, 320, 60).y, 0);
  EXPECT_EQ(PointerToVirtual(area, 1599, 1019).x, 639);
  EXPECT_EQ(PointerToVirtual(area, 1599, 1019).y, 199);
  for (int col = 0; col < 80; ++col) {
    const int x = 320 + col * 16 + 8;  // the middle of the cell
    EXPECT_EQ(PointerToVirtual(area, x, 500).x / 8, col);
  }
  for (int row = 0; row < 25; ++row) {
    const int y = 60 + static_cast<int>((row + 0.5) * 38.4);
    EXPECT_EQ(PointerToVirtual(area, 800, y).y / 8, row);
  }
  // Beyond the area motion goes on counting, below zero too.
  EXPECT_EQ(PointerToVirtual(area, 319, 59).x, -1);
  EXPECT_EQ(PointerToVirtual(area, 319, 59).y, -1);
}

TEST(PointerMotion, OnlyTheUsersMotionInTheFocusedWindowMovesTheMouse) {
  // A 1x window: 640 x 480 pixels, so a pixel is one unit across and 200/480 of one down.
  const AreaRect area{0, 0, 640, 480};
  struct Step {
    enum Kind { Move, Cross, Focus, Blur } kind;
    int x = 0, y = 0;            // Move: the pointer's place in the window
    int movedX = 0, movedY = 0;  // the driver's motion it gives
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"the focused window",
       {{Step::Focus},
        {Step::Cross},
        {Step::Move, 10, 10},
        {Step::Move, 110, 10, 100, 0},
        {Step::Move, 110, 250, 0, 100}}},
      {"a pointer crossing a window without the focus",
       {{Step::Cross},
        {Step::Move, 0, 5},
        {Step::Move, 300, 200},
        {Step::Move, 639, 479},
        {Step::Cross}}},
      {"the focus gained under a resting pointer: its first motion sets where it counts from",
       {{Step::Cross},
        {Step::Move, 10, 10},
        {Step::Move, 500, 400},
        {Step::Focus},
        {Step::Move, 520, 400},
        {Step::Move, 530, 400, 10, 0}}},
      {"the focus lost",
       {{Step::Focus},
        {Step::Move, 10, 10},
        {Step::Blur},
        {Step::Move, 300, 10},
        {Step::Focus},
        {Step::Move, 310, 10},
        {Step::Move, 300, 10, -10, 0}}},
      {"coming back in elsewhere is no motion",
       {{Step::Focus},
        {Step::Move, 10, 10},
        {Step::Cross},
        {Step::Cross},
        {Step::Move, 600, 10},
        {Step::Move, 590, 10, -10, 0}}},
  };
  for (const Case& c : cases) {
    PointerMotion motion;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      VirtualPoint moved;
      switch (step.kind) {
        case Step::Move:
          moved = PointerSeen(motion, area, step.x, step.y);
          break;
        case Step::Cross:
          PointerCrossed(motion);
          break;
        case Step::Focus:
        case Step::Blur:
          FocusChanged(motion, step.kind == Step::Focus);
          break;
      }
      EXPECT_EQ(moved.x, step.movedX) << c.name << ", step " << i;
      EXPECT_EQ(moved.y, step.movedY) << c.name << ", step " << i;
    }
  }
  // A resized window moves the area under a pointer that stays: only its own motion counts.
  PointerMotion motion;
  FocusChanged(motion, true);
  PointerSeen(motion, area, 320, 240);
  const AreaRect larger{0, 0, 1280, 960};
  AreaChanged(motion, larger);
  const VirtualPoint moved = PointerSeen(motion, larger, 330, 240);
  EXPECT_EQ(moved.x, 5);
  EXPECT_EQ(moved.y, 0);
}

TEST(ButtonLatch, AQuickClickIsSeenByTheNextRead) {
  ButtonLatch latch;
  // Press and release arrive together: the program's next read still finds the button down,
  // the one after finds it up.
  EXPECT_TRUE(PressButton(latch, 1));
  EXPECT_FALSE(ReleaseButton(latch, 1));
  EXPECT_FALSE(ReleaseSeenButtons(latch));
  ButtonsRead(latch);
  EXPECT_EQ(latch.down, 1);
  EXPECT_TRUE(ReleaseSeenButtons(latch));
  ButtonsRead(latch);
  EXPECT_EQ(latch.down, 0);
  // A press already read is released at once; the other button keeps its own state.
  PressButton(latch, 2);
  PressButton(latch, 1);
  ButtonsRead(latch);
  EXPECT_TRUE(ReleaseButton(latch, 2));
  EXPECT_EQ(latch.down, 1);
  // Pressed again before its held-back release took effect: it stays down.
  ReleaseButton(latch, 1);
  PressButton(latch, 1);
  EXPECT_FALSE(ReleaseButton(latch, 1));
  PressButton(latch, 1);
  ButtonsRead(latch);
  EXPECT_FALSE(ReleaseSeenButtons(latch));
  EXPECT_EQ(latch.down, 1);
}

SDL_Keysym Sym(SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.sym = sym;
  key.mod = mod;
  return key;
}

TEST(TranslateKey, KeysThatTypeNoCharacter) {
  using K = KeyAction::Kind;
  struct Case {
    SDL_Keycode sym;
    uint16_t mod;
    K kind;
    uint8_t code;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, K::Character, kCharEnter},
      {SDLK_KP_ENTER, KMOD_NONE, K::Character, kCharEnter},
      {SDLK_ESCAPE, KMOD_NONE, K::Character, kCharEscape},
      {SDLK_BACKSPACE, KMOD_NONE, K::Character, kCharBackspace},
      {SDLK_TAB, KMOD_NONE, K::Character, kCharTab},
      {SDLK_F1, KMOD_NONE, K::Extended, 59},
      {SDLK_F10, KMOD_NONE, K::Extended, 68},
      {SDLK_UP, KMOD_NONE, K::Extended, kScanUp},
      {SDLK_PAGEDOWN, KMOD_NONE, K::Extended, kScanPgDn},
      {SDLK_DELETE, KMOD_NONE, K::Extended, kScanDelete},
      // The keypad: cursor keys with Num Lock off, digits (typed text) with it on.
      {SDLK_KP_8, KMOD_NONE, K::Extended, kScanUp},
      {SDLK_KP_7, KMOD_NONE, K::Extended, kScanHome},
      {SDLK_KP_PERIOD, KMOD_NONE, K::Extended, kScanDelete},
      {SDLK_KP_8, KMOD_NUM, K::None, 0},
      // The window's own keys.
      {SDLK_F11, KMOD_NONE, K::ToggleFullScreen, 0},
      {SDLK_RETURN, KMOD_LALT, K::ToggleFullScreen, 0},
      {SDLK_KP_ENTER, KMOD_RALT, K::ToggleFullScreen, 0},
      {SDLK_PRINTSCREEN, KMOD_NONE, K::Screenshot, 0},
      {SDLK_F12, KMOD_NONE, K::Screenshot, 0},
      // Keys that type come through text input; others do nothing.
      {SDLK_a, KMOD_NONE, K::None, 0},
      {SDLK_SPACE, KMOD_NONE, K::None, 0},
      {SDLK_LSHIFT, KMOD_NONE, K::None, 0},
  };
  for (const Case& c : cases) {
    const KeyAction action = TranslateKey(Sym(c.sym, c.mod));
    EXPECT_EQ(action.kind, c.kind) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    EXPECT_EQ(action.code, c.code) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

TEST(TypedCharacters, TextBecomesCodePage437) {
  struct Case {
    const char* utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"d", "d"},
      {"Y n", "Y n"},
      {"\xC3\xA9", "\x82"},              // é
      {"\xC3\x9C\xC2\xA3", "\x9A\x9C"},  // Ü £
      {"\xE2\x82\xAC", ""},              // € is not in the code page
      {"\xF0\x9F\x98\x80", ""},          // nor is an emoji
      {"\x7F", ""},                      // nor a control character
      {"a\xC3", "a"},                    // a cut sequence
      {"\x80z", "z"},                    // a stray continuation byte
      {"\xC3(", "("},                    // a broken sequence
  };
  for (const Case& c : cases) EXPECT_EQ(TypedCharacters(c.utf8), c.bytes) << c.utf8;
}

TEST(ScreenshotName, StampedAndNeverATakenName) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 3;
  when.tm_hour = 7;
  when.tm_min = 5;
  when.tm_sec = 9;
  std::set<std::string> taken;
  auto isTaken = [&](const std::string& name) { return taken.count(name) > 0; };
  EXPECT_EQ(ScreenshotName(when, isTaken), "depthweave-20261203-070509.png");
  taken = {"depthweave-20261203-070509.png"};
  EXPECT_EQ(ScreenshotName(when, isTaken), "depthweave-20261203-070509-2.png");
  taken.insert("depthweave-20261203-070509-2.png");
  EXPECT_EQ(ScreenshotName(when, isTaken), "depthweave-20261203-070509-3.png");
}

TEST(SquareWave, WholePeriodsAtTheModerateVolumeWithoutSeams) {
  std::vector<int16_t> samples;
  int phase = 0;
  // 800 Hz at 48 kHz: 60 samples a period, 30 high then 30 low.
  SquareWave(samples, 48000, 800, 960, phase);
  ASSERT_EQ(samples.size(), 960u);
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i], (i % 60) < 30 ? kToneAmplitude : -kToneAmplitude) << i;
  }
  // 20 ms is 16 whole periods, so the next tone starts at the start of a period.
  EXPECT_EQ(phase, 0);
  SquareWave(samples, 48000, 800, 45, phase);
  EXPECT_EQ(samples[44], -kToneAmplitude);
  EXPECT_EQ(phase, 36000);  // three quarters of a period
}

TEST(TonePlayer, TheBeepReachesTheSoundDeviceAsASquareWave) {
  // SDL's disk driver is a sound device that writes what it plays to a file.
  test::TempDir folder;
  const std::string played = folder / "played.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  TonePlayer player;
  PlayTone(player, 800, 20);
  PlayTone(player, 250, 5);
  ASSERT_NE(player.device, 0u) << SDL_GetError();
  ASSERT_EQ(player.sampleRate, 48000);
  for (int i = 0; i < 200 && SDL_GetQueuedAudioSize(player.device) > 0; ++i) SDL_Delay(5);
  // Quiet for a while, the device is let go.
  const auto now = std::chrono::steady_clock::now();
  CloseWhenQuiet(player, now);
  EXPECT_NE(player.device, 0u) << "closed as soon as it was quiet";
  CloseWhenQuiet(player, now + kIdleBeforeClosing);
  EXPECT_EQ(player.device, 0u);
  EXPECT_FALSE(player.tried) << "the next tone would not open it again";
  CloseTonePlayer(player);
  unsetenv("SDL_AUDIODRIVER");
  SDL_Quit();

  const std::string bytes = test::ReadFile(played);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  size_t start = 0;
  while (start < samples.size() && samples[start] == 0) ++start;
  // 20 ms at 800 Hz: 16 periods of 30 samples up and 30 down; then 5 ms at 250 Hz: 96 up, 96
  // down and 48 up; then silence.
  std::vector<int16_t> expected;
  for (int i = 0; i < 960; ++i) expected.push_back(i % 60 < 30 ? kToneAmplitude : -kToneAmplitude);
  for (int i = 0; i < 240; ++i) expected.push_back(i % 192 < 96 ? kToneAmplitude : -kToneAmplitude);
  expected.push_back(0);
  ASSERT_GE(samples.size(), start + expected.size()) << "too little was played";
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(samples[start + i], expected[i]) << "sample " << i;
  }
}

TEST(TonePlayer, WithoutASoundDeviceTonesAreSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  TonePlayer player;
  PlayTone(player, 800, 20);
  PlayTone(player, 250, 5);
  EXPECT_TRUE(player.tried);
  EXPECT_EQ(player.device, 0u);
  CloseTonePlayer(player);
  unsetenv("SDL_AUDIODRIVER");
  SDL_Quit();
}

}  // namespace
}  // namespace dw
