/*
 * Plays touches into the one-finger look, the two-finger turn and the two-finger tilt, and checks
 * the angles they write. Fingers go down in one frame and move in a later one, so that the whole
 * movement arrives as that frame's delta. The look and turn tests build small worlds, while the
 * tilt tests use the full rig started outside the normal view, where turn and tilt can also act
 * together.
 */
#include <gtest/gtest.h>

#include "camera/CameraRig.h"
#include "camera/oneFingerMovement.h"
#include "camera/twoFingerRotate.h"
#include "platform/core/Mathf.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// Compares along the shorter arc, so an expected -1.5708 matches a transform that reads 358.4292,
// and 359.99 matches 0.
void expectAngle(float actual, float expected, float tolerance = 0.05f) {
    EXPECT_NEAR(Mathf::deltaAngle(expected, actual), 0, tolerance) << actual << " vs " << expected;
}

// A player object with a camera pivot and the one-finger look, on a 1000 x 500
// screen with a control at x, y in 0..200.
struct FingerLook {
    World w;
    Entity& player = w.entity("Player");
    Entity& pivot = w.entity("Pivot", &player);
    oneFingerMovement* look = nullptr;
    FingerLook() {
        setScreen(w);
        Entity& canvas = makeCanvas(w).entity();
        box(w, "Control", canvas, {0, 0, 200, 200});
        // Turning the player by 30 makes the pivot's world yaw differ from its local yaw; the
        // world yaws expected below include this 30.
        player.transform().setLocalEulerAngles({0, 30, 0});
        look = &player.addComponent<oneFingerMovement>();
        look->botAngle = 60;
        look->topAngle = 300;
        w.step();
    }
};

// Two fingers `distance` apart, turned from `from` to `to` degrees within one frame.
void twist(World& w, Vector2 centre, float distance, float from, float to) {
    // The step between touching and moving gives the turn a frame of its own. Both fingers are
    // still down on return.
    w.touchDown(0, pairPoint(centre, distance, from, 0));
    w.touchDown(1, pairPoint(centre, distance, from, 1));
    w.step();
    w.touchMove(0, pairPoint(centre, distance, to, 0));
    w.touchMove(1, pairPoint(centre, distance, to, 1));
    w.step();
}

}  // namespace

TEST(oneFingerMovement, TurnsWithTheDragInWorldSpace) {
    struct Case {
        const char* what;
        Vector2 to;
        float yaw, pitch;  // world Euler of the pivot
    };
    // The full width is worth 180 degrees and the full height 90. So 250 of 1000 pixels across
    // adds 45 to the starting yaw of 30, and 250 of 500 up gives 360 - 45 = 315. The last case
    // rises 370 pixels, or 66.6 degrees, which would be 293.4 and is held at 300.
    const Case cases[] = {
        {"quarter width right turns right 45", {750, 250}, 75, 0},
        {"half height up looks up 45", {500, 500}, 30, 315},
        {"up too far stops at the upper limit", {500, 620}, 30, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FingerLook k;
        k.w.touchDown(0, {500, 250});
        k.w.step();
        k.w.touchMove(0, c.to);
        k.w.step();
        expectAngle(k.pivot.transform().eulerAngles().y, c.yaw);
        expectAngle(k.pivot.transform().eulerAngles().x, c.pitch);
    }
}

TEST(oneFingerMovement, ASecondFingerOnTheViewEndsTheDrag) {
    FingerLook k;
    k.w.touchDown(0, {500, 250});
    k.w.step();
    k.w.touchMove(0, {600, 250});
    k.w.step();
    k.w.touchDown(1, {800, 300});
    k.w.step();
    EXPECT_FALSE(k.look->startRot);
    k.w.touchUp(1);
    k.w.step();
    const float yaw = k.pivot.transform().eulerAngles().y;
    // The first finger never left the screen, yet its further 300 pixels must not turn the view:
    // lifting the second finger does not resume the drag.
    k.w.touchMove(0, {900, 250});
    k.w.step();
    expectAngle(k.pivot.transform().eulerAngles().y, yaw);
    // A touch that begins on the control does not turn either.
    FingerLook m;
    m.w.touchDown(0, {100, 100});
    m.w.step();
    m.w.touchMove(0, {600, 250});
    m.w.step();
    expectAngle(m.pivot.transform().eulerAngles().y, 30);
}

TEST(twoFingerRotate, TurnsByThreeQuartersOfTwistsAboveTheThreshold) {
    struct Case {
        const char* what;
        bool inSky;
        float from, to, turn;
    };
    // The turn is the twist times -0.7854, so 2 degrees give -1.5708. From 10 to 350 counts as
    // -20, not 340, and gives +15.708.
    const Case cases[] = {
        {"0.5 degrees is ignored", true, 10, 10.5f, 0},
        {"2 degrees", true, 10, 12, -1.5708f},
        {"-20 across 0", true, 10, 350, 15.708f},
        {"off outside the sky", false, 10, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        setScreen(w);
        twoFingerRotate& rotate = w.entity("Turntable").addComponent<twoFingerRotate>();
        rotate.inSky = c.inSky;
        w.step();
        twist(w, {500, 250}, 300, c.from, c.to);
        expectAngle(rotate.transform().localEulerAngles().y, c.turn, 0.02f);
    }
}

TEST(twoFingerTilt, AnOffsetFingerPairTiltsAtItsRateWithinLevelAndStraightDown) {
    struct Case {
        const char* what;
        float startPitch;
        float distance;
        float rise;  // the pair's move up from where it began, pixels
        float pitch;  // the local Euler x written
    };
    // The rate is the rise divided by 250: 100 pixels give 0.4 degrees and 1250 give 5. From 90
    // that makes 95, held at 90; from 355 downwards it makes 350, set to level. Fingers 400 apart
    // exceed the rig's maximum of 300.
    const Case cases[] = {
        {"100 px up lowers the view 0.4 a frame", 20, 100, 100, 20.4f},
        {"100 px down raises it", 20, 100, -100, 19.6f},
        {"offset of 50 changes nothing", 20, 100, 50, 20},
        {"fingers too far apart", 20, 400, 100, 20},
        {"computed 95 becomes 90", 90, 100, 1250, 90},
        {"computed 350 becomes 0", 355, 100, -1250, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraRig r(false);
        r.camera.transform().setLocalEulerAngles({c.startPitch, 0, 0});
        const Vector2 centre{500, 250};
        r.w.touchDown(0, centre - Vector2{c.distance / 2, 0});
        r.w.touchDown(1, centre + Vector2{c.distance / 2, 0});
        r.w.step();
        r.w.touchMove(0, centre + Vector2{-c.distance / 2, c.rise});
        r.w.touchMove(1, centre + Vector2{c.distance / 2, c.rise});
        r.w.step();
        expectAngle(r.camera.transform().localEulerAngles().x, c.pitch, 0.01f);
    }
    // A pitch computed as 185 is written as it is.
    CameraRig r(false);
    // A drop of 22500 pixels is -90 degrees, so 275 becomes 185. The forward vector is compared
    // because a pitch beyond the vertical can read back as a different set of Euler angles.
    r.camera.transform().setLocalEulerAngles({275, 0, 0});
    r.w.touchDown(0, {450, 250});
    r.w.touchDown(1, {550, 250});
    r.w.step();
    r.w.touchMove(0, {450, 250 - 22500});
    r.w.touchMove(1, {550, 250 - 22500});
    r.w.step();
    expectNear(r.camera.transform().forward(), Quaternion::euler(185, 0, 0) * Vector3::forward());
    // A finger at rest re-anchors the pair: holding still stops the tilt.
    r.camera.transform().setLocalEulerAngles({20, 0, 0});
    r.w.step();
    expectAngle(r.camera.transform().localEulerAngles().x, 20);
    // Off, the gesture does nothing and the object is level.
    r.tilt.changeTilt(false);
    // Read without a step in between, so the call itself must level the camera.
    expectAngle(r.camera.transform().localEulerAngles().x, 0);
}

TEST(twoFingerTilt, TurnAndTiltRunTogetherInTheSky) {
    CameraRig r(false);
    const Vector2 centre{500, 250};
    r.w.touchDown(0, pairPoint(centre, 150, 0, 0));
    r.w.touchDown(1, pairPoint(centre, 150, 0, 1));
    r.w.step();
    // Turning the pair by 10 degrees moves finger 0 down and finger 1 up by 13 pixels, so they
    // rise 107 and 133. Their mean of 120 sets the tilt, 0.48 degrees, while the twist turns the
    // world root by -7.854.
    r.w.touchMove(0, pairPoint(centre + Vector2{0, 120}, 150, 10, 0));
    r.w.touchMove(1, pairPoint(centre + Vector2{0, 120}, 150, 10, 1));
    r.w.step();
    expectAngle(r.world.transform().localEulerAngles().y, -7.854f);
    expectAngle(r.camera.transform().localEulerAngles().x, 120.0f / 250);
}
