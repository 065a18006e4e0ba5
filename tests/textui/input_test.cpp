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
  void Poll(Machine& machine, PollKind kind) override {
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

}  // namespace
}  // namespace dw
