/*
 * Tries small camera and scene components one at a time, each in a world built for that test or
 * case, so nothing carries over. Most tests place the objects, set the component's fields, step
 * the world and read back the transform. The trigger test moves bodies in and out of a zone
 * instead, and the offset test calls its method directly without stepping.
 */
#include <gtest/gtest.h>

#include "camera/ControlCameraOffset.h"
#include "camera/cameraBehaviour.h"
#include "camera/constantRotator.h"
#include "camera/lockPosition.h"
#include "camera/lockRotation.h"
#include "camera/lookAtObject.h"
#include "camera/onColliderEnter.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "support/PhysicsHelpers.h"

using namespace sanctuary;
using namespace sanctuary::test;

TEST(lockPosition, HeightsBelowATenthSnapToTheGround) {
    struct Case {
        float height;
        float expected;
    };
    // The bound is strict: 0.1 itself stays while 0.0999 drops to 0. Negative heights are raised
    // to 0 as well, so -3 ends on the ground.
    for (Case c : {Case{0.05f, 0}, Case{0.1f, 0.1f}, Case{-3, 0}, Case{0.0999f, 0}, Case{2, 2}}) {
        SCOPED_TRACE(c.height);
        World w;
        Entity& parent = w.entity("parent");
        // With the parent five units up, the 0.05 case sits at world height 5.05, which a check of
        // the world height would leave alone.
        parent.transform().setPosition({0, 5, 0});
        Entity& e = w.entity("e", &parent);
        e.addComponent<lockPosition>();
        e.transform().setLocalPosition({1, c.height, 2});
        w.step();
        // The local height counts, not the world height.
        EXPECT_EQ(e.transform().localPosition(), Vector3(1, c.expected, 2));
    }
}

TEST(lockRotation, PullsPitchesInsideEitherWindowBackToTheLimit) {
    struct Case {
        float pitch;
        float expected;
        const char* logLine;
    };
    // Pitches are on the 0 to 360 scale, so 330 means 30 degrees up and 45 means 45 down. A pitch
    // of 300 looks up too far and returns to 330; 60 looks down too far and returns to 45. The log
    // lines carry the pitch found, not the limit it is set to.
    const Case cases[] = {
        {300, 330, "top angle300"},
        {60, 45, "bot angle is 60"},
        {200, 200, nullptr},  // in neither window
        {340, 340, nullptr},  // permitted upward look
        {20, 20, nullptr},    // permitted downward look
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        World w;
        Entity& e = w.entity("pivot");
        auto& lock = e.addComponent<lockRotation>();
        lock.topAngle = 330;
        lock.botAngle = 45;
        // The yaw of 25 is there to show that correcting the pitch keeps the heading.
        e.transform().setLocalRotation(Quaternion::euler(c.pitch, 25, 0));
        Quaternion before = e.transform().localRotation();
        w.step();
        if (c.logLine) {
            EXPECT_TRUE(w.log().contains(c.logLine));
            EXPECT_NEAR(e.transform().localEulerAngles().x, c.expected, 1e-3);
            EXPECT_NEAR(e.transform().localEulerAngles().y, 25, 1e-3);
        } else {
            // A pitch that needs no correction must leave the rotation equal to what it was and
            // log nothing at Info level.
            EXPECT_EQ(e.transform().localRotation(), before);
            EXPECT_EQ(w.log().count(LogLevel::Info), 0);
        }
    }
}

TEST(lookAtObject, FacesTheMainCameraHorizontallyWithoutTilting) {
    World w;
    Entity& cam = w.entity("MainCamera");
    cam.transform().setPosition({10, 20, 0});
    Entity& board = w.entity("board");
    // The camera is 10 across and 25 above the board, so aiming straight at it would pitch the
    // board by about 68 degrees. Only the heading may follow.
    board.transform().setPosition({0, -5, 0});
    board.addComponent<lookAtObject>();
    w.step();
    // The camera is up and to the right: the board heads right (90) and stays upright.
    EXPECT_NEAR(board.transform().eulerAngles().x, 0, 1e-3);
    EXPECT_NEAR(board.transform().eulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(board.transform().eulerAngles().z, 0, 1e-3);
    cam.transform().setPosition({0, 20, -10});
    w.step();
    EXPECT_NEAR(board.transform().eulerAngles().y, 180, 1e-3);
}

TEST(onColliderEnter, ThePlayerShowsThePlaneWhileInsideAndOtherTagsDoNothing) {
    World w;
    // The zone reaches from -2 to 2 on each axis, so bodies at x 1 and -1 are inside and those at
    // 20 and -20 are well clear.
    BoxCollider& zone = addBox(w, "zone", {0, 0, 0}, {4, 4, 4}, true);
    auto& shower = zone.entity().addComponent<onColliderEnter>();
    Entity& plane = w.entity("plane");
    plane.setActive(false);
    Entity& board = w.entity("board");
    auto& billboard = board.addComponent<lookAtObject>();
    billboard.setEnabled(false);
    shower.UIPlane = plane;
    shower.lookAtScript = billboard;
    Rigidbody& player = addBall(w, "player", {20, 0, 0}, 0.5f, false);
    player.entity().setTag("Player");
    Rigidbody& npc = addBall(w, "npc", {-20, 0, 0}, 0.5f, false);

    // The untagged body goes in first, while plane and billboard are still off, so a missing tag
    // check would show here.
    npc.setPosition({1, 0, 0});
    w.step();
    EXPECT_FALSE(plane.activeSelf());
    EXPECT_FALSE(billboard.enabled());
    player.setPosition({-1, 0, 0});
    w.step();
    EXPECT_TRUE(plane.activeSelf());
    EXPECT_TRUE(billboard.enabled());
    // The untagged body leaves while the player is still inside; its exit must not hide the plane.
    npc.setPosition({-20, 0, 0});
    w.step();
    EXPECT_TRUE(plane.activeSelf());
    // The player's exit hides the plane but leaves the billboard script enabled, so the two do not
    // switch off together.
    player.setPosition({20, 0, 0});
    w.step();
    EXPECT_FALSE(plane.activeSelf());
    EXPECT_TRUE(billboard.enabled());
}

TEST(ControlCameraOffset, MovesToWhatTheViewCentreHitsOrStaysPut) {
    World w;
    Entity& camEntity = w.entity("cam");
    camEntity.transform().setPosition({0, 10, 0});
    camEntity.transform().setRotation(Quaternion::euler(90, 0, 0));  // looking straight down
    auto& cam = camEntity.addComponent<Camera>();
    // The camera sits inside its own rig's collider, which must not stop the ray.
    addBox(w, "rig", {0, 10, 0}, {1, 1, 1});
    // One unit thick and centred at -0.5, the ground has its top at height 0, which is where the
    // marker should land.
    addBox(w, "ground", {0, -0.5f, 0}, {50, 1, 50});
    Entity& marker = w.entity("marker");
    marker.transform().setPosition({7, 7, 7});
    auto& offset = marker.addComponent<ControlCameraOffset>();
    offset.myCam = cam;

    offset.changePosition();
    Vector3 p = marker.transform().position();
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
    EXPECT_NEAR(p.z, 0, 1e-3);
    // Looking up at the empty sky, or down from beyond 3000 units, hits nothing.
    marker.transform().setPosition({7, 7, 7});
    camEntity.transform().setRotation(Quaternion::euler(-90, 0, 0));
    offset.changePosition();
    EXPECT_EQ(marker.transform().position(), Vector3(7, 7, 7));
    // The ground is now 3012 units below the camera, just out of the ray's reach, so the marker
    // keeps its place.
    camEntity.transform().setPosition({0, 3012, 0});
    camEntity.transform().setRotation(Quaternion::euler(90, 0, 0));
    offset.changePosition();
    EXPECT_EQ(marker.transform().position(), Vector3(7, 7, 7));
}

TEST(cameraBehaviour, TurnsAboutItsOwnUpByTheMouseAxis) {
    World w;
    Entity& e = w.entity("cam");
    e.transform().setRotation(Quaternion::euler(0, 0, 90));  // rolled: own up is world -x
    e.addComponent<cameraBehaviour>();
    w.input().rawMouseMove({0, 0});
    w.step();
    Vector3 forward = e.transform().forward();
    // 300 pixels of mouse movement is 30 degrees of "Mouse X".
    w.input().rawMouseMove({300, 0});
    w.step();
    Vector3 turned = e.transform().forward();
    // The angle alone would also fit a turn about the world's up axis, but that would swing the
    // object's own up to x = -0.866. The check that it stays at -1 tells the two apart.
    EXPECT_NEAR(Vector3::angle(forward, turned), 30, 1e-2);
    EXPECT_NEAR(Vector3::dot(turned, e.transform().up()), 0, 1e-4);
    EXPECT_NEAR(e.transform().up().x, -1, 1e-4);
}

TEST(constantRotator, AQuarterTurnPerSecondWhateverTheFrameRate) {
    for (float frame : {0.01f, 0.02f, 0.05f}) {
        SCOPED_TRACE(frame);
        World w(frame);
        Entity& e = w.entity("spinner");
        e.addComponent<constantRotator>().speedy = 90;
        // One second is 100, 50 or 20 steps. Rounding matters because 1 / frame in floats can fall
        // just short of a whole number, and truncating would lose a step. A quarter turn takes
        // forward onto world right.
        w.step(static_cast<int>(std::lround(1.0f / frame)));
        EXPECT_NEAR(Vector3::angle(e.transform().forward(), Vector3::right()), 0, 0.05f);
    }
}
