#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/TouchPad.h"
#include "support/World.h"
#include "UiFixture.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

void expectVector(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
}

}  // namespace

TEST(OnScreenJoystick, FollowsTheFingerThatWentDownInsideUntilItLifts) {
    World w;
    setScreen(w, 2000, 1000);
    Canvas& canvas = makeCanvas(w);
    canvas.scaleFactor = 2;
    // 100 x 100 units at (50, 50): pixels 100..300, centre (200, 200).
    Entity& stick = box(w, "Joystick", canvas.entity(), {50, 50, 100, 100});
    OnScreenJoystick& joystick = stick.addComponent<OnScreenJoystick>();
    joystick.movementRange = 50;
    Entity& knob = box(w, "Knob", stick, {50, 50, 0, 0});
    joystick.handle = knob.getComponent<RectTransform>();

    w.touchDown(4, {210, 200});
    w.step();
    EXPECT_TRUE(joystick.isHeld());
    expectVector(joystick.value(), {0.2f, 0});
    w.touchMove(4, {200, 225});
    w.step();
    expectVector(joystick.value(), {0, 0.5f});
    // The knob shows the deflection in its parent's units (two pixels each).
    expectVector(knob.getComponent<RectTransform>()->anchoredPosition, {0, 12.5f});
    // Far outside the rectangle the finger still drives it, at full length.
    w.touchMove(4, {600, 600});
    w.step();
    expectVector(joystick.value(), {0.70710678f, 0.70710678f});
    // A second finger inside changes nothing while the first is held.
    w.touchDown(5, {150, 150});
    w.step();
    expectVector(joystick.value(), {0.70710678f, 0.70710678f});
    w.touchUp(4);
    w.step();
    expectVector(joystick.value(), {0, 0});
    EXPECT_FALSE(joystick.isHeld());
    expectVector(knob.getComponent<RectTransform>()->anchoredPosition, {0, 0});

    // A finger that went down outside and slides in is not the joystick's.
    w.touchUp(5);
    w.touchDown(6, {900, 900});
    w.step();
    w.touchMove(6, {200, 240});
    w.step();
    expectVector(joystick.value(), {0, 0});
    EXPECT_FALSE(joystick.isHeld());
}

TEST(TouchPad, MeasuresFromWhereTheFingerWentDown) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    TouchPad& pad = box(w, "Pad", canvas.entity(), {0, 0, 400, 400}).addComponent<TouchPad>();
    pad.movementRange = 100;
    w.touchDown(0, {300, 300});
    w.step();
    expectVector(pad.value(), {0, 0});
    w.touchMove(0, {270, 340});
    w.step();
    expectVector(pad.value(), {-0.3f, 0.4f});
    // A cancelled touch lets go as a lifted one does; so does disabling the pad.
    w.input().rawFingerCancel(0);
    w.step();
    expectVector(pad.value(), {0, 0});
    w.touchDown(1, {100, 100});
    w.step();
    w.touchMove(1, {100, 300});
    w.step();
    expectVector(pad.value(), {0, 1});
    pad.setEnabled(false);
    expectVector(pad.value(), {0, 0});
    EXPECT_FALSE(pad.isHeld());
}
