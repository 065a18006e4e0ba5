// One stream of key codes from the keyboard and the mouse.
#include "textui/input.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/headless/headless_front_end.h"

namespace dw {
namespace {

// A front end whose mouse the test moves at the moment the program reads it.
class FakeMouseFrontEnd : public HeadlessFrontEnd {
 public:
  std::function<void(Machine&)> onMouseRead;
  int keyPolls = 0;
  void Poll(Machine& machine, PollKind kind) override {
    if (kind == PollKind::Keyboard) ++keyPolls;
    if (kind == PollKind::Mouse && onMouseRead) onMouseRead(machine);
    HeadlessFrontEnd::Poll(machine, kind);
  }
};

class Input : public ::testing::Test {
 protected:
  Input() {
    AttachFrontEnd(m, fe);
    InitInput(m, input);
  }
  FakeMouseFrontEnd fe;
  Machine m;
  InputState input;
};

TEST_F(Input, KeysAndExtendedKeys) {
  fe.hasMouse = false;
  AttachFrontEnd(m, fe);
  InitInput(m, input);
  EXPECT_FALSE(input.MousePresent);
  struct Case {
    std::vector<uint8_t> bytes;
    uint8_t code;
  };
  const Case cases[] = {
      {{'a'}, 'a'},   {{13}, 13},    {{0, 72}, 200},       {{0, 68}, 196},
      {{0, 71}, 199}, {{0, 3}, 131}, {{0, 200, 'a'}, 225},
  };
  for (const Case& c : cases) {
    for (uint8_t b : c.bytes) m.keyboard.bytes.push_back(b);  // raw bytes, odd ones too
    EXPECT_EQ(NextInputKey(m, input), c.code) << int{c.bytes.back()};
    EXPECT_TRUE(m.keyboard.bytes.empty());
  }
}

TEST_F(Input, MouseMovementsFromTheCentre) {
  ASSERT_TRUE(input.MousePresent);
  EXPECT_EQ(input.MouseThreshold, 1);
  input.MouseThreshold = 2;
  struct Case {
    int dx, dy;  // virtual units from the centre (319, 103)
    int code;    // -1: no code, the key typed afterwards comes instead
  };
  const Case cases[] = {
      {0, -8, KeyMouseUp},  // one row up already counts
      {0, 8, -1},
      {0, 16, -1},
      {0, 24, KeyMouseDown},   // down needs three rows
      {-16, 0, KeyMouseLeft},  // two columns left
      {-8, 0, -1},
      {24, 0, -1},
      {32, 0, KeyMouseRight},  // four columns right
      {40, 24, KeyMouseDown},  // down wins over right
  };
  for (const Case& c : cases) {
    bool moved = false;
    fe.onMouseRead = [&](Machine& machine) {
      if (moved) return;
      SetMousePosition(machine.mouse, machine.mouse.x + c.dx, machine.mouse.y + c.dy);
      moved = true;
    };
    TypeKey(fe, 'k');
    const uint8_t code = NextInputKey(m, input);
    EXPECT_EQ(code, c.code < 0 ? 'k' : c.code) << c.dx << "," << c.dy;
    fe.script.clear();
    m.keyboard.bytes.clear();
  }
}

TEST_F(Input, MouseBeforeAKeyOfTheSamePoll) {
  fe.onMouseRead = [](Machine& machine) { machine.mouse.buttons = 1; };
  HostKeyTyped(m, 'x');
  const uint64_t before = fe.clockMs;
  EXPECT_EQ(NextInputKey(m, input), KeyMouseLeftButton);
  EXPECT_EQ(fe.clockMs - before, 150u);  // a button is followed by a pause
  fe.onMouseRead = [](Machine& machine) { machine.mouse.buttons = 0; };
  EXPECT_EQ(NextInputKey(m, input), 'x');  // the key waited for the next call
}

TEST_F(Input, ButtonsTogetherGiveNothingAndMovementReplacesAButton) {
  int reads = 0;
  fe.onMouseRead = [&](Machine& machine) {
    machine.mouse.buttons = ++reads == 1 ? 3 : 2;
    if (reads == 2) SetMousePosition(machine.mouse, machine.mouse.x, machine.mouse.y - 16);
  };
  TypeKey(fe, 'z');  // lets the first, silent poll wait for the next
  const uint64_t before = fe.clockMs;
  EXPECT_EQ(NextInputKey(m, input), KeyMouseUp);
  EXPECT_EQ(fe.clockMs, before);  // movement codes come at once
}

TEST_F(Input, AlertBeepIsTwoTonesOf25Milliseconds) {
  AlertBeep(m);
  ASSERT_EQ(fe.tones.size(), 2u);
  EXPECT_EQ(fe.tones[0].hertz, 800);
  EXPECT_EQ(fe.tones[0].milliseconds, 20);
  EXPECT_EQ(fe.tones[1].hertz, 250);
  EXPECT_EQ(fe.tones[1].milliseconds, 5);
  EXPECT_EQ(fe.clockMs, 25u);
}

TEST_F(Input, WaitMouseReleaseWaitsForTheButtonsToGoUp) {
  ClickMouse(fe, 1);
  EXPECT_EQ(NextInputKey(m, input), KeyMouseLeftButton);
  WaitMouseRelease(m);
  EXPECT_EQ(m.mouse.buttons, 0);
}

TEST_F(Input, AFullKeyboardBufferDropsWholeKeysAndBeepsOnceABurst) {
  for (int i = 0; i < 40; ++i) HostKeyTyped(m, static_cast<uint8_t>('A' + i));
  ASSERT_EQ(m.keyboard.bytes.size(), kKeyboardBufferBytes);
  EXPECT_TRUE(fe.tones.empty()) << "the beep waits for the keyboard service";
  EXPECT_TRUE(KeyWaiting(m));
  ASSERT_EQ(fe.tones.size(), 1u);
  EXPECT_EQ(fe.tones[0].hertz, kKeyOverflowHertz);
  // The keys kept are the first ones, in order.
  for (size_t i = 0; i < kKeyboardBufferBytes; ++i) {
    EXPECT_EQ(ReadKeyByte(m), static_cast<uint8_t>('A' + i));
  }

  // An extended key that finds one byte free is dropped whole: no lone 0 is left.
  for (size_t i = 1; i < kKeyboardBufferBytes; ++i) HostKeyTyped(m, 'x');
  HostExtendedKeyTyped(m, kScanDown);
  EXPECT_EQ(m.keyboard.bytes.size(), kKeyboardBufferBytes - 1);
  EXPECT_EQ(m.keyboard.bytes.back(), 'x');
  KeyWaiting(m);
  EXPECT_EQ(fe.tones.size(), 1u) << "the same burst";

  // Keys dropped a burst's gap after the last one beep again.
  m.keyboard.lastDrop -= kKeyOverflowBurstGap;
  HostKeyTyped(m, 'x');
  HostKeyTyped(m, 'x');
  KeyWaiting(m);
  EXPECT_EQ(fe.tones.size(), 2u);
}

TEST_F(Input, TypeAheadIsDiscardedAtOnce) {
  for (int i = 0; i < 10; ++i) HostExtendedKeyTyped(m, kScanDown);
  TypeKey(fe, 'k');  // arrives at the next look, and goes too
  fe.script.back().afterPolls = 1;
  fe.keyPolls = 0;
  DiscardTypeAhead(m);
  EXPECT_TRUE(m.keyboard.bytes.empty());
  EXPECT_TRUE(fe.script.empty());
  // Not a pass through the key loop for every key: a look to drop them, one more for the key
  // that came meanwhile, and one finding none.
  EXPECT_EQ(fe.keyPolls, 3);
  EXPECT_TRUE(fe.tones.empty());
}

}  // namespace
}  // namespace dw
