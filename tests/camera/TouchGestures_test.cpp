/*
 * Checks the two-touch arithmetic and the UI hit query on touches built by hand, so the angle,
 * turn and distance tests run without a world or any input. A touch carries its position and the
 * movement that led there, and the earlier point is position minus movement. The UI test alone
 * needs a screen with elements on it.
 */
#include <gtest/gtest.h>

#include "camera/TouchGestures.h"
#include "camera/CameraRig.h"
#include "platform/ui/UiFixture.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

Touch touchAt(Vector2 position, Vector2 movement = {0, 0}) {
    Touch t;
    t.position = position;
    t.deltaPosition = movement;
    t.phase = TouchPhase::Moved;
    return t;
}

}  // namespace

TEST(TouchGestures, AngleRunsCounterClockwiseFromTheScreensXAxis) {
    struct Case {
        Vector2 to;
        float degrees;
    };
    // Angles run from 0 up towards 360 and are never negative: the last case, just below the
    // negative x axis, gives 180 + 0.573, not -179.427. Two equal points give 0.
    const Case cases[] = {{{1, 0}, 0},    {{1, 1}, 45},    {{0, 1}, 90},   {{-1, 0}, 180},
                          {{0, -1}, 270}, {{1, -1}, 315},  {{0, 0}, 0},    {{-1, -0.01f}, 180.573f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        // Measured from the first point, wherever it is.
        EXPECT_NEAR(TouchGestures::Angle({10, 20}, Vector2{10, 20} + c.to), c.degrees, 5e-3f);
    }
}

TEST(TouchGestures, TurnDeltaTakesTheShortWayRound) {
    struct Case {
        float from, to, delta;
    };
    // From 350 to 10 the plain difference is -340, but the short way round is +20.
    const Case cases[] = {{0, 40, 40}, {350, 10, 20}, {10, 350, -20}, {100, 70, -30}, {170, 190, 20}, {30, 30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        const Vector2 centre{500, 300};
        // The p points are where the fingers are now and the q points where they were, so p - q is
        // the movement.
        const Vector2 p0 = pairPoint(centre, 200, c.to, 0), p1 = pairPoint(centre, 200, c.to, 1);
        const Vector2 q0 = pairPoint(centre, 200, c.from, 0), q1 = pairPoint(centre, 200, c.from, 1);
        EXPECT_NEAR(TouchGestures::turnDelta(touchAt(p0, p0 - q0), touchAt(p1, p1 - q1)), c.delta, 1e-2f);
    }
}

TEST(TouchGestures, DistancesBeforeAndNow) {
    // Taking the movements back puts the touches at x 110 and 190, hence 80 before and 100 now.
    const Touch a = touchAt({100, 100}, {-10, 0});
    const Touch b = touchAt({200, 100}, {10, 0});
    EXPECT_FLOAT_EQ(TouchGestures::previousDistance(a, b), 80);
    EXPECT_FLOAT_EQ(TouchGestures::currentDistance(a, b), 100);
}

TEST(TouchGestures, OverTheUiMeansAnyElementUnderTheTouch) {
    World w;
    setScreen(w);
    Entity& canvas = makeCanvas(w).entity();
    box(w, "Pad", canvas, {0, 0, 200, 200});
    Entity& label = box(w, "Label", canvas, {300, 0, 200, 200});
    label.getComponent<Image>()->raycastTarget = false;
    w.step();
    EXPECT_TRUE(TouchGestures::IsPointerOverUIObject(w.engine(), touchAt({100, 100})));
    EXPECT_FALSE(TouchGestures::IsPointerOverUIObject(w.engine(), touchAt({400, 100})));  // not a hit target
    EXPECT_FALSE(TouchGestures::IsPointerOverUIObject(w.engine(), touchAt({700, 300})));
    // The first child is the pad; switching it off counts at once, with no step in between.
    canvas.child(0).setActive(false);
    EXPECT_FALSE(TouchGestures::IsPointerOverUIObject(w.engine(), touchAt({100, 100})));
}
