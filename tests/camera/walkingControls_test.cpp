#include <gtest/gtest.h>

#include <cmath>

#include "camera/climbLadder.h"
#include "camera/joystickBoundaries.h"
#include "camera/sceneRelocation.h"
#include "camera/tabLeftJoysticPlayerController.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/OnScreenJoystick.h"
#include "support/ExpectNear.h"
#include "support/PhysicsHelpers.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// A weightless walker driven by a joystick.
struct Walker {
    World w;
    OnScreenJoystick& stick = w.entity("Stick").addComponent<OnScreenJoystick>();
    Rigidbody& body = addBall(w, "Walker", {0, 0, 0}, 0.5f, false);
    tabLeftJoysticPlayerController& controller = body.entity().addComponent<tabLeftJoysticPlayerController>();
    Walker() {
        controller.leftJoystick = stick;
        controller.rotationTarget = w.entity("Target");
        // The controller takes its body before its first frame.
        w.step();
    }
};

}  // namespace

TEST(tabLeftJoysticPlayerController, DeflectionsMoveTheBodyAlongItsOwnAxes) {
    struct Case {
        Vector2 deflection;
        Vector3 perSecond;
    };
    const Case cases[] = {
        {{1, 0}, {0, 0, 6}},
        {{0, 1}, {-6, 0, 0}},
        {{0.7071f, 0.7071f}, {-3, 0, 3}},  // a diagonal moves at about 0.71 of full speed
        {{0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deflection.x << "," << c.deflection.y);
        Walker k;
        k.stick.setValue(c.deflection);
        k.w.step(50);
        expectNear(k.body.position(), c.perSecond, 2e-3f);
    }
    // On a body turned right, the turn is applied twice: full right deflection,
    // local +z, becomes world +x once and then world -z.
    Walker k;
    k.body.transform().setRotation(Quaternion::euler(0, 90, 0));
    k.stick.setValue({1, 0});
    k.w.step(50);
    expectNear(k.body.position(), {0, 0, -6}, 2e-3f);
    EXPECT_EQ(k.w.log().count(LogLevel::Error), 0);
}

TEST(tabLeftJoysticPlayerController, MissingPartsAreReportedBeforeTheFirstFrame) {
    World w;
    Entity& lonely = w.entity("Lonely");
    lonely.addComponent<tabLeftJoysticPlayerController>();
    w.step(3);
    EXPECT_TRUE(w.log().contains("A RigidBody component is required on this game object."));
    EXPECT_TRUE(w.log().contains("The left joystick is not attached."));
    EXPECT_TRUE(w.log().contains("The target rotation game object is not attached."));
    EXPECT_EQ(w.log().count(LogLevel::Error), 3);
}

TEST(joystickBoundaries, OneBreachedSideIsPulledInPerFrame) {
    struct Case {
        Vector3 start;
        Vector3 afterOne;
        Vector3 afterTwo;
    };
    const Case cases[] = {
        {{35.5f, 2, 36}, {34.9f, 2, 36}, {34.9f, 2, 34.9f}},
        {{-40, 0, -36}, {-34.9f, 0, -36}, {-34.9f, 0, -34.9f}},
        {{35, 0, -35}, {35, 0, -35}, {35, 0, -35}},  // on the border is inside
        {{0, 50, 0}, {0, 50, 0}, {0, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.x << "," << c.start.z);
        World w;
        Entity& e = w.entity("player");
        e.transform().setPosition(c.start);
        e.addComponent<joystickBoundaries>();
        w.step();
        expectNear(e.transform().position(), c.afterOne);
        w.step();
        expectNear(e.transform().position(), c.afterTwo);
    }
}

namespace {

// A ladder whose foot volume spans y 0..2 around the origin, with its top 4 units
// above a climber standing at (0, 0.5, 0), and a climber parked away from it.
struct Ladder {
    World w;
    BoxCollider& floor = addBox(w, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    BoxCollider& foot = addBox(w, "Foot", {0, 1, 0}, {2, 2, 2}, true);
    Entity& top = w.entity("Top");
    climbLadder& ladder = foot.entity().addComponent<climbLadder>();
    Rigidbody& climber = addBall(w, "Climber", {0, 0.5f, -10});

    Ladder() {
        top.transform().setPosition({0, 4.5f, 0});
        ladder.endLocation = top;
        climber.entity().setTag("FPS");
        w.step();
    }
};

}  // namespace

TEST(climbLadder, CarriesTheClimberAndLetsGoAt95Percent) {
    Ladder l;
    l.climber.setPosition({0, 0.5f, 0});
    l.w.step();
    ASSERT_TRUE(l.ladder.isClimbing);
    EXPECT_TRUE(l.climber.isKinematic());
    EXPECT_FALSE(l.climber.useGravity());
    EXPECT_TRUE(l.w.log().contains("changed to kinematic"));
    EXPECT_FLOAT_EQ(l.ladder.journeyLength, 4);
    const double start = l.w.now();

    // Halfway in time is halfway up.
    l.w.stepSeconds(2.0);
    EXPECT_NEAR(l.climber.position().y, 0.5f + 2.0f, 0.05f);
    EXPECT_TRUE(l.w.log().contains("climbing"));
    EXPECT_TRUE(l.w.log().contains("moving player to(0.00, 4.50, 0.00)"));
    EXPECT_TRUE(l.w.log().containsFragment("frac is 0.5"));

    while (l.ladder.isClimbing && l.w.now() - start < 10) l.w.step();
    // Let go a little after 3.8 s, short of the top, as a falling dynamic body.
    EXPECT_GT(l.w.now() - start, 3.8);
    EXPECT_LT(l.w.now() - start, 3.9);
    EXPECT_LT(l.climber.position().y, 4.5f);
    EXPECT_GT(l.climber.position().y, 4.3f);
    EXPECT_FALSE(l.climber.isKinematic());
    EXPECT_TRUE(l.climber.useGravity());
    const float released = l.climber.position().y;
    l.w.step(10);
    EXPECT_LT(l.climber.position().y, released);
}

TEST(climbLadder, OnlyFpsClimbersAndALateEntryKeepsTheStartTime) {
    Ladder l;
    Rigidbody& visitor = addBall(l.w, "Visitor", {0.5f, 0.5f, 0.5f});
    visitor.entity().setTag("Player");
    l.w.step(5);
    EXPECT_FALSE(l.ladder.isClimbing);
    EXPECT_FALSE(visitor.isKinematic());

    l.climber.setPosition({0, 0.5f, 0});
    l.w.step();
    const float startTime = l.ladder.startTime;
    l.w.step(25);
    // A second climber arrives: the climb is its now, from where it stands, on the old clock.
    Rigidbody& late = addBall(l.w, "Late", {0.5f, 0.5f, -0.5f}, 0.2f, false);
    late.entity().setTag("FPS");
    l.w.step();
    EXPECT_EQ(l.ladder.playerTransform.get(), &late.entity());
    EXPECT_EQ(l.ladder.startTime, startTime);
    EXPECT_NEAR(l.ladder.journeyLength, Vector3::distance({0.5f, 0.5f, -0.5f}, {0, 4.5f, 0}), 1e-3);
    EXPECT_TRUE(late.isKinematic());
}

TEST(sceneRelocation, TheRootMovesUnderThePointAndTheContentStaysPut) {
    World w;
    Entity& root = w.entity("World");
    root.transform().setPosition({3, 1, 3});
    root.transform().setRotation(Quaternion::euler(0, 30, 0));
    Entity& content = w.entity("Content", &root);
    content.transform().setLocalPosition({2, 0, 0});
    Entity& marker = w.entity("TabCenter", &content);
    Entity& temple = w.entity("Temple", &content);
    temple.transform().setLocalPosition({5, 1, 5});
    Entity& target = w.entity("Target");
    target.transform().setPosition({10, 7, -4});
    auto& relocation = root.addComponent<sceneRelocation>();
    relocation.centerOfScene = target;
    relocation.tabCenter = marker;

    const Vector3 templeBefore = temple.transform().position();
    relocation.moveScene();
    expectNear(root.transform().position(), {10, 0, -4});
    expectNear(temple.transform().position(), templeBefore);
    expectNear(relocation.tabernaclePosition, marker.transform().position());
}

TEST(climbLadder, ABodilessClimberOrALadderWithoutLengthDoNoHarm) {
    Ladder l;
    // The tagged collider sits below the body that moves it, not on it: reported,
    // nothing is carried.
    Rigidbody& rider = addBall(l.w, "Rider", {-20, 1, 0}, 0.2f, false);
    Entity& seat = l.w.entity("Seat", &rider.entity());
    seat.setTag("FPS");
    seat.addComponent<SphereCollider>().setRadius(0.3f);
    rider.setPosition({0, 1, 0});
    l.w.step(2);
    EXPECT_FALSE(l.ladder.isClimbing);
    EXPECT_FALSE(rider.isKinematic());
    EXPECT_TRUE(l.w.log().contains("climbLadder on \"Foot\": \"Seat\" has no rigid body to carry"));
    rider.setPosition({-20, 1, 0});

    // The top moved into the volume: a climb of length 0 ends at once, at the top.
    l.top.transform().setPosition({0, 0.5f, 0});
    l.ladder.endSpot = {0, 0.5f, 0};
    l.climber.setPosition({0, 0.5f, 0});
    l.w.step();
    ASSERT_TRUE(l.ladder.isClimbing);
    EXPECT_NEAR(l.ladder.journeyLength, 0, 1e-5);
    l.w.step();
    EXPECT_FALSE(l.ladder.isClimbing);
    EXPECT_FALSE(std::isnan(l.climber.position().y));
    EXPECT_FALSE(l.climber.isKinematic());
}

TEST(climbLadder, ALadderLoadedMidRunIsSetUpBeforeItsClimberEnters) {
    World w;
    w.step(3);
    // The climber already stands in the foot volume when the scene arrives, so the
    // first physics step after the load reports its entry.
    const char* scene = R"({"entities": [
        {"name": "Top", "position": [0, 4.5, 0]},
        {"name": "Foot", "position": [0, 1, 0], "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
            {"type": "climbLadder", "fields": {"endLocation": "Top"}}]},
        {"name": "Climber", "tag": "FPS", "position": [0, 0.5, 0], "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.5}},
            {"type": "Rigidbody", "fields": {"useGravity": false}}]}
    ]})";
    ASSERT_NE(w.engine().scenes().loadSceneText(scene, "ladder", -1, LoadSceneMode::Additive), nullptr);
    w.step();
    auto* ladder = w.engine().find("Foot")->getComponent<climbLadder>();
    ASSERT_TRUE(ladder->isClimbing);
    // The end point was read in the first-frame hook, before the entry: the whole
    // 4 units from the foot to the top.
    EXPECT_FLOAT_EQ(ladder->journeyLength, 4);
    expectNear(ladder->endSpot, {0, 4.5f, 0});
}
