/*
 * Checks how raw touch, key and mouse events become input state that is read frame by frame. Each
 * test feeds raw events in, steps the world, and then reads phases, deltas, tap counts, key edges
 * or axes. An event shows only after the next step, so the order of raw call, step and check is
 * what each test is really about.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {
TouchPhase phaseOf(World& w, int index = 0) { return w.input().getTouch(index).phase; }
}  // namespace

TEST(Input, TouchPhasesAndMovementFollowTheFrames) {
    World w;
    w.touchDown(3, {100, 100});
    EXPECT_EQ(w.input().touchCount(), 0);  // raw input shows in the next frame
    w.step();
    ASSERT_EQ(w.input().touchCount(), 1);
    EXPECT_EQ(w.input().getTouch(0).fingerId, 3);
    EXPECT_EQ(phaseOf(w), TouchPhase::Began);
    w.step();
    EXPECT_EQ(phaseOf(w), TouchPhase::Stationary);
    w.touchMove(3, {130, 90});
    w.step();
    EXPECT_EQ(phaseOf(w), TouchPhase::Moved);
    // The finger went from (100, 100) to (130, 90), so the delta is (130 - 100, 90 - 100) = (30,
    // -10).
    EXPECT_EQ(w.input().getTouch(0).deltaPosition, (Vector2{30, -10}));
    w.touchUp(3);
    w.step();
    EXPECT_EQ(phaseOf(w), TouchPhase::Ended);
    w.step();
    // The ended touch was reported for one frame and is dropped in the next.
    EXPECT_EQ(w.input().touchCount(), 0);

    // Down and up between two frames: the touch still begins, and ends a frame later.
    w.touchDown(1, {5, 5});
    w.touchUp(1);
    w.step();
    EXPECT_EQ(phaseOf(w), TouchPhase::Began);
    w.step();
    EXPECT_EQ(phaseOf(w), TouchPhase::Ended);
    w.input().rawFingerDown(2, {1, 1});
    w.step();
    // The step before this lets the touch begin first; a cancel then ends it as Canceled, not
    // Ended.
    w.input().rawFingerCancel(2);
    w.step();
    EXPECT_EQ(phaseOf(w), TouchPhase::Canceled);
}

TEST(Input, TapCountRisesForQuickNearbyTaps) {
    struct Case {
        float gapSeconds;
        Vector2 second;
        int expected;
    } cases[] = {
        {0.1f, {105, 100}, 2},  // quick and near
        {0.5f, {100, 100}, 1},  // too slow
        {0.1f, {200, 100}, 1},  // too far
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.gapSeconds);
        // A fresh world for each case keeps the taps of one case from counting towards the next.
        World w(0.02f);
        w.touchDown(0, {100, 100});
        w.step();
        w.touchUp(0);
        w.step();
        w.stepSeconds(c.gapSeconds);
        w.touchDown(0, c.second);
        w.step();
        EXPECT_EQ(w.input().getTouch(0).tapCount, c.expected);
    }
}

TEST(Input, KeysMouseAndAxes) {
    World w;
    w.input().rawKey("D", true);
    w.step();
    EXPECT_TRUE(w.input().getKeyDown("D"));
    EXPECT_TRUE(w.input().getKey("D"));
    EXPECT_FLOAT_EQ(w.input().getAxis("Horizontal"), 1);
    w.step();
    EXPECT_FALSE(w.input().getKeyDown("D"));
    EXPECT_TRUE(w.input().getKey("D"));
    w.input().rawKey("D", false);
    w.step();
    EXPECT_TRUE(w.input().getKeyUp("D"));
    EXPECT_FALSE(w.input().getKey("D"));

    // A press and release between two frames is seen as a press, then a release.
    w.input().rawKey("R", true);
    w.input().rawKey("R", false);
    w.step();
    EXPECT_TRUE(w.input().getKeyDown("R"));
    w.step();
    EXPECT_TRUE(w.input().getKeyUp("R"));

    w.input().rawMouseMove({10, 10});
    w.step();
    // The first move had a frame of its own, so this one is measured from x = 10: 20 units give an
    // axis value of 2.0, or 0.1 per unit.
    w.input().rawMouseMove({30, 10});
    w.input().rawMouseButton(0, true);
    w.step();
    EXPECT_FLOAT_EQ(w.input().getAxis("Mouse X"), 2.0f);
    EXPECT_TRUE(w.input().getMouseButtonDown(0));
    w.input().rawMouseButton(0, false);
    w.step();
    EXPECT_TRUE(w.input().getMouseButtonUp(0));
    // The pointer did not move in this frame; the axis reports movement, not position.
    EXPECT_FLOAT_EQ(w.input().getAxis("Mouse X"), 0.0f);
}
