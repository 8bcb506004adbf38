/*
 * Feeds one- and two-finger gestures to the map and sky cameras and checks how far they move, zoom
 * or refuse to. A gesture needs at least two frames, one to register the fingers where they land
 * and one to see them moved, so each touch change is followed by a step. For topDownMovement the
 * same touches can mean a pan, a dolly or a tap that changes the scene, and the tests hold these
 * apart. The expected values follow from fixed rates per pixel together with bounds or thresholds.
 */
#include <gtest/gtest.h>

#include "camera/mapZoom.h"
#include "camera/pinchZoom.h"
#include "camera/topDownMovement.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/ExpectNear.h"
#include "support/World.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// A map rig: its first child steers the pan, its camera the dolly.
struct MapRig {
    World w;
    Entity& rig = w.entity("MapRig");
    Entity& pivot = w.entity("Pivot", &rig);
    Entity& camera = w.entity("Camera", &pivot);
    topDownMovement& map = rig.addComponent<topDownMovement>();
    explicit MapRig(float pitch = 0, Vector3 at = {0, 20, 0}) {
        rig.transform().setPosition(at);
        pivot.transform().setLocalEulerAngles({pitch, 0, 0});
        map.myCamera = camera;
        // The scene list has to be loaded for a tap to have a map scene to switch to.
        w.engine().scenes().loadBuildList();
        w.step();
    }
    // Two fingers on a horizontal line about (500, 300), from one distance to another in a frame.
    void pinch(float from, float to) {
        w.touchDown(0, {500 - from / 2, 300});
        w.touchDown(1, {500 + from / 2, 300});
        // This frame records the starting distance that the next one is measured against.
        w.step();
        w.touchMove(0, {500 - to / 2, 300});
        w.touchMove(1, {500 + to / 2, 300});
        // Both fingers stay down, so no touch end is mixed into the result.
        w.step();
    }
};

}  // namespace

TEST(topDownMovement, PanMovesTheRigWithTheFingerAlongTheLevelledView) {
    struct Case {
        const char* what;
        float pitch;
        Vector2 move;
        Vector3 shift;
    };
    const Case cases[] = {
        {"100 px right moves 1 unit against the right", 0, {100, 0}, {-1, 0, 0}},
        {"100 px up moves back", 0, {0, 100}, {0, 0, -1}},
        // The levelled forward is not normalized: half as long at 60 degrees down.
        {"at 60 degrees down, half speed", 60, {0, 100}, {0, 0, -0.5f}},
        {"straight down, vertical drags do nothing", 90, {0, 100}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapRig m(c.pitch);
        const Vector3 before = m.rig.transform().position();
        m.w.touchDown(0, {500, 300});
        m.w.step();
        m.w.touchMove(0, Vector2{500, 300} + c.move);
        m.w.step();
        // The rate is 0.01 units per pixel, scaled for vertical drags by the cosine of the pitch:
        // 1 when level, 0.5 at 60 degrees and 0 straight down.
        expectNear(m.rig.transform().position() - before, c.shift);
        // Logged even when the rig doesn't move, which shows that the drag was recognised and the
        // zero shift is a result of the pitch.
        EXPECT_TRUE(m.w.log().contains("swipe"));
    }
}

TEST(topDownMovement, DollyFollowsTheViewInsideTheHeightBand) {
    struct Case {
        const char* what;
        float startHeight;
        float from, to;
        float height;
    };
    // The camera looks straight up the y axis, so the spread moves the height.
    const Case cases[] = {
        {"spread 20 px climbs 1", 48, 100, 120, 49},
        {"a step to 50.5 is refused", 49.5f, 100, 120, 49.5f},
        {"pinch 20 px sinks 1", -38, 120, 100, -39},
        {"a step below -40 is refused", -39.5f, 120, 100, -39.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A pitch of 270 is the same as -90, which points the camera upwards.
        MapRig m(270, {0, c.startHeight, 0});
        m.pinch(c.from, c.to);
        // Each pixel of spread is worth 0.05 units. A step that would leave the band is dropped
        // whole and not cut short at the edge: from 49.5 the height stays 49.5 and doesn't become
        // 50.
        EXPECT_NEAR(m.rig.transform().position().y, c.height, 1e-3f);
        EXPECT_TRUE(m.w.log().contains("zoom`"));
    }
}

TEST(topDownMovement, OnlyATapLeavesForTheMapScene) {
    struct Case {
        const char* what;
        std::initializer_list<Vector2> moves;
        bool pinch;
        bool leaves;
    };
    // Returning to the start doesn't turn a drag back into a tap, so the finger's path counts and
    // not just where it ends. The jitter row moves under 4 pixels and still passes as a tap.
    const Case cases[] = {
        {"a tap", {}, false, true},
        {"a press held still", {{500, 300}, {500, 300}}, false, true},
        {"a jitter of a few pixels", {{503, 302}}, false, true},
        {"a drag", {{600, 300}}, false, false},
        {"a drag that comes back", {{560, 300}, {500, 300}}, false, false},
        {"a pinch whose last finger lifts", {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapRig m;
        m.w.touchDown(0, {500, 300});
        m.w.step();
        // The first finger never moves here, so only the earlier second finger can keep its
        // release from counting as a tap.
        if (c.pinch) {
            m.w.touchDown(1, {700, 300});
            m.w.step();
            m.w.touchUp(1);
            m.w.step();
        }
        for (Vector2 p : c.moves) {
            m.w.touchMove(0, p);
            m.w.step();
        }
        m.w.touchUp(0);
        m.w.step();
        Scene* active = m.w.engine().scenes().activeScene();
        ASSERT_NE(active, nullptr);
        // Comparing the two booleans checks both directions: a tap must reach build index 2, and
        // other gestures must not.
        EXPECT_EQ(active->buildIndex() == 2, c.leaves);
    }
}

TEST(pinchZoom, IgnoresChangesUpToTheThreshold) {
    struct Case {
        bool inSky;
        float from, to, moved;
    };
    // A change equal to the threshold of 5 is ignored, but past it the whole change counts and not
    // just the excess: 5.5 pixels at 0.05 give 0.275. The last row shows that nothing moves
    // outside the sky.
    const Case cases[] = {{true, 100, 105, 0}, {true, 100, 105.5f, 0.275f}, {true, 100, 80, -1}, {false, 100, 120, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << (c.inSky ? "" : " off"));
        World w;
        Entity& rig = w.entity("SkyRig");
        Entity& camera = w.entity("Camera", &rig);
        pinchZoom& zoom = rig.addComponent<pinchZoom>();
        zoom.myCamera = camera;
        zoom.threshold = 5;
        zoom.inSky = c.inSky;
        w.step();
        w.touchDown(0, {500 - c.from / 2, 300});
        w.touchDown(1, {500 + c.from / 2, 300});
        w.step();
        w.touchMove(0, {500 - c.to / 2, 300});
        w.touchMove(1, {500 + c.to / 2, 300});
        w.step();
        EXPECT_NEAR(rig.transform().position().z, c.moved, 1e-3f);
    }
}

TEST(mapZoom, PinchAndScrollScaleTheMapWithinItsBounds) {
    World w;
    Entity& map = w.entity("Map");
    mapZoom& zoom = map.addComponent<mapZoom>();
    w.step();
    expectNear(zoom.initialScale, {1, 1, 1});
    // Spreading the fingers by 5 pixels adds 0.5 to each axis.
    w.touchDown(0, {400, 300});
    w.touchDown(1, {600, 300});
    w.step();
    // The spread goes from 200 to 205 pixels, so the rate is 0.1 per pixel.
    w.touchMove(1, {605, 300});
    w.step();
    expectNear(map.transform().localScale(), {1.5f, 1.5f, 1.5f});
    // Never beyond three times, never below the start.
    w.touchMove(1, {700, 300});
    w.step();
    expectNear(map.transform().localScale(), {3, 3, 3});
    // The spread shrinks from 300 to 20 pixels, which would take the scale far below zero without
    // the lower bound.
    w.touchMove(1, {420, 300});
    w.step();
    expectNear(map.transform().localScale(), {1, 1, 1});
    PointerEventData scroll;
    scroll.scrollDelta = {0, 4};
    // Called directly, with no frame in between, so the fingers still down add nothing. A scroll
    // of 4 at 0.1 takes the scale from 1 to 1.4.
    zoom.onScroll(scroll);
    expectNear(map.transform().localScale(), {1.4f, 1.4f, 1.4f});
}
