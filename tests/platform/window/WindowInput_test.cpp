#include "platform/window/WindowInput.h"

#include <gtest/gtest.h>

#include "platform/ui/EventSystem.h"
#include "support/World.h"

namespace sanctuary {
namespace {

void expectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class WindowInputTest : public ::testing::Test {
protected:
    WindowInputTest() : router(world.input(), &world.engine().eventSystem()) { router.setSize(800, 600); }
    test::World world;
    WindowInput router;
};

// The left mouse button is one finger in engine pixels (y up from the bottom):
// down, moved and up over three frames, with the mouse position alongside.
TEST_F(WindowInputTest, MouseIsOneFinger) {
    router.mouseButton(0, true, {100, 50});
    world.step();
    ASSERT_EQ(world.input().touchCount(), 1);
    EXPECT_EQ(world.input().getTouch(0).fingerId, WindowInput::mouseFinger);
    EXPECT_EQ(world.input().getTouch(0).phase, TouchPhase::Began);
    expectNear(world.input().getTouch(0).position, Vector2(100, 550));
    router.mouseMove({130, 50});
    world.step();
    EXPECT_EQ(world.input().getTouch(0).phase, TouchPhase::Moved);
    expectNear(world.input().getTouch(0).deltaPosition, Vector2(30, 0));
    expectNear(world.input().mousePosition(), Vector2(130, 550));
    router.mouseButton(0, false, {130, 50});
    world.step();
    EXPECT_EQ(world.input().getTouch(0).phase, TouchPhase::Ended);
    // Moving without the button is the mouse alone.
    router.mouseMove({10, 10});
    world.step();
    world.step();
    EXPECT_EQ(world.input().touchCount(), 0);
    // Other buttons stay mouse buttons.
    router.mouseButton(1, true, {10, 10});
    world.step();
    EXPECT_TRUE(world.input().getMouseButton(1));
    EXPECT_EQ(world.input().touchCount(), 0);
}

// Ctrl with the left button adds a second finger mirrored about the window's
// centre, which follows the mouse and lifts with Ctrl or with the button.
TEST_F(WindowInputTest, CtrlMakesAMirroredSecondFinger) {
    router.key("LeftControl", true);
    router.mouseButton(0, true, {300, 200});
    world.step();
    ASSERT_EQ(world.input().touchCount(), 2);
    expectNear(world.input().getTouch(0).position, Vector2(300, 400));
    expectNear(world.input().getTouch(1).position, Vector2(500, 200));
    router.mouseMove({250, 200});
    world.step();
    expectNear(world.input().getTouch(1).deltaPosition, Vector2(50, 0));
    router.key("LeftControl", false);
    world.step();
    EXPECT_EQ(world.input().getTouch(1).phase, TouchPhase::Ended);
    world.step();
    EXPECT_EQ(world.input().touchCount(), 1);
    // Ctrl pressed again mid-drag brings the finger back; the button lifts both.
    router.key("LeftControl", true);
    world.step();
    EXPECT_EQ(world.input().touchCount(), 2);
    router.mouseButton(0, false, {250, 200});
    world.step();
    EXPECT_EQ(world.input().getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(world.input().getTouch(1).phase, TouchPhase::Ended);
}

// Touch-screen fingers keep their own ids apart from the mouse's; two quick taps
// in one place count as a double tap; losing focus cancels what is held.
TEST_F(WindowInputTest, TouchFingersTapsAndFocusLoss) {
    const std::int64_t sdlFinger = 987654321;
    for (int tap = 1; tap <= 2; ++tap) {
        router.fingerDown(sdlFinger, {0.5f, 0.25f});
        world.step();
        ASSERT_EQ(world.input().touchCount(), 1);
        EXPECT_GE(world.input().getTouch(0).fingerId, 2);
        expectNear(world.input().getTouch(0).position, Vector2(400, 450));
        EXPECT_EQ(world.input().getTouch(0).tapCount, tap);
        router.fingerUp(sdlFinger);
        world.step();
        world.step();
    }
    router.fingerDown(sdlFinger, {0.1f, 0.1f});
    router.key("A", true);
    world.step();
    EXPECT_TRUE(world.input().getKey("A"));
    router.releaseAll();
    world.step();
    EXPECT_EQ(world.input().getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(world.input().getKey("A"));
    // A key held down repeats in the window; the engine sees one press.
    router.key("Space", true);
    world.step();
    router.key("Space", true);
    world.step();
    EXPECT_TRUE(world.input().getKey("Space"));
    EXPECT_FALSE(world.input().getKeyDown("Space"));
}

}  // namespace
}  // namespace sanctuary
