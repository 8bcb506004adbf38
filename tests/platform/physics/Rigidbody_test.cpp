#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/PhysicsHelpers.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// A floor whose top face is at y = 0.
BoxCollider& addFloor(World& w) { return addBox(w, "floor", {0, -0.5f, 0}, {100, 1, 100}); }

}  // namespace

TEST(Rigidbody, FallsUnderGravityLandsAndFallsAsleep) {
    World w;
    addFloor(w);
    Rigidbody& ball = addBall(w, "ball", {0, 10, 0});
    Rigidbody& floating = addBall(w, "floating", {5, 10, 0}, 0.5f, false);
    w.step(50);
    // One second of free fall; the integrator moves with the speed at the end of
    // each step, which adds half a step's worth to 9.81 / 2 * t^2.
    EXPECT_NEAR(ball.position().y, 10 - 0.5f * 9.81f * (1.0f + 0.02f), 1e-3);
    EXPECT_NEAR(ball.velocity().y, -9.81f, 1e-3);
    EXPECT_FLOAT_EQ(floating.position().y, 10);
    EXPECT_FALSE(ball.isSleeping());
    // Resting on the floor, and asleep a few seconds later.
    w.stepSeconds(5.0);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.02f);
    EXPECT_TRUE(ball.isSleeping());
    // Gravity switched on wakes a body that slept weightless.
    w.stepSeconds(3.0);
    ASSERT_TRUE(floating.isSleeping());
    floating.setUseGravity(true);
    EXPECT_FALSE(floating.isSleeping());
    w.stepSeconds(0.5);
    EXPECT_LT(floating.position().y, 9.0f);
}

TEST(Rigidbody, KinematicBodiesFollowTheirTransformAndPushOthers) {
    World w;
    Rigidbody& pusher = addBall(w, "pusher", {0, 0, 0});
    pusher.setKinematic(true);
    Rigidbody& ball = addBall(w, "ball", {1.5f, 0, 0}, 0.5f, false);
    w.step(10);
    EXPECT_EQ(pusher.position(), Vector3(0, 0, 0));  // no gravity for a kinematic body
    // Carried into the ball over a few steps, it shoves the ball along +x.
    for (int i = 1; i <= 10; ++i) {
        pusher.transform().setPosition({0.1f * i, 0, 0});
        w.step();
    }
    EXPECT_NEAR(pusher.position().x, 1.0f, 1e-5);
    EXPECT_GT(ball.position().x, 1.9f);
    EXPECT_GT(ball.velocity().x, 0.1f);
    // Back to dynamic: it starts falling from rest.
    pusher.setKinematic(false);
    EXPECT_EQ(pusher.velocity(), Vector3::zero());
    w.stepSeconds(0.5);
    EXPECT_LT(pusher.position().y, -0.5f);
}

TEST(Rigidbody, ConstraintWordsFreezeTheirAxesAndReadBackAsSet) {
    struct Case {
        int32_t word;
        Vector3 expectedMove;  // after 1 s at velocity (1, 1, 1) without gravity
        bool turns;            // whether an angular velocity about y turns it
    };
    const Case cases[] = {
        {RigidbodyConstraints::None, {1, 1, 1}, true},
        {RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ, {0, 1, 0}, true},
        {-15, {1, 1, 1}, false},  // every rotation frozen, position free
        {116, {1, 0, 1}, false},  // position y and every rotation frozen
        {RigidbodyConstraints::FreezeRotationY, {1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        World w;
        Rigidbody& body = addBall(w, "body", {0, 0, 0}, 0.5f, false);
        body.setConstraints(c.word);
        EXPECT_EQ(body.constraints(), c.word);
        body.setVelocity({1, 1, 1});
        body.setAngularVelocity({0, 1, 0});
        w.step(50);
        Vector3 p = body.position();
        EXPECT_NEAR(p.x, c.expectedMove.x, 1e-3);
        EXPECT_NEAR(p.y, c.expectedMove.y, 1e-3);
        EXPECT_NEAR(p.z, c.expectedMove.z, 1e-3);
        EXPECT_EQ(body.rotation().eulerAngles().y > 1.0f, c.turns);
    }
    // A frozen height also holds against gravity.
    World w;
    Rigidbody& held = addBall(w, "held", {0, 3, 0});
    held.setConstraints(116);
    w.step(50);
    EXPECT_FLOAT_EQ(held.position().y, 3);
}

TEST(Rigidbody, MovePositionTravelsThroughTheSimulation) {
    World w;
    Rigidbody& free = addBall(w, "free", {0, 0, 0}, 0.5f, false);
    free.movePosition({0.3f, 0, 0.4f});
    w.step();
    EXPECT_NEAR(free.position().x, 0.3f, 1e-4);
    EXPECT_NEAR(free.position().z, 0.4f, 1e-4);
    // The move does not leave the body with the speed it moved at.
    EXPECT_NEAR(free.velocity().magnitude(), 0, 1e-4);
    w.step(5);
    EXPECT_NEAR(free.position().x, 0.3f, 1e-4);

    // A wall in the way stops a walking body; it does not bounce back off it.
    addBox(w, "wall", {3, 0, 10}, {1, 4, 4});
    Rigidbody& walker = addBall(w, "walker", {0, 0, 10}, 0.5f, false);
    for (int i = 0; i < 60; ++i) {
        walker.movePosition(walker.position() + Vector3(0.1f, 0, 0));
        w.step();
    }
    EXPECT_NEAR(walker.position().x, 2.0f, 0.05f);
    w.step(20);
    EXPECT_NEAR(walker.position().x, 2.0f, 0.05f);
    EXPECT_NEAR(walker.velocity().x, 0, 0.05f);

    // A kinematic body is carried to the point exactly; so is its transform.
    Rigidbody& lift = addBall(w, "lift", {0, 0, -10});
    lift.setKinematic(true);
    lift.movePosition({0, 2, -10});
    EXPECT_EQ(lift.position(), Vector3(0, 0, -10));  // only once the step runs
    w.step();
    EXPECT_EQ(lift.transform().position(), Vector3(0, 2, -10));
}

TEST(Rigidbody, SleepHoldsUntilSomethingWakesIt) {
    World w;
    Rigidbody& ball = addBall(w, "ball", {0, 5, 0});
    ball.sleep();
    EXPECT_TRUE(ball.isSleeping());
    w.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(ball.position().y, 5);
    ball.wakeUp();
    EXPECT_FALSE(ball.isSleeping());
    w.stepSeconds(0.5);
    EXPECT_LT(ball.position().y, 4.5f);

    // A body put to sleep while its entity is inactive sleeps once it is back.
    Rigidbody& stored = addBall(w, "stored", {10, 5, 0});
    stored.entity().setActive(false);
    stored.sleep();
    EXPECT_TRUE(stored.isSleeping());
    stored.entity().setActive(true);
    EXPECT_TRUE(stored.isSleeping());
    w.stepSeconds(0.5);
    EXPECT_FLOAT_EQ(stored.position().y, 5);

    // A moving body that runs into a sleeper wakes it.
    Rigidbody& sleeper = addBall(w, "sleeper", {-10, 0, 0}, 0.5f, false);
    sleeper.sleep();
    Rigidbody& runner = addBall(w, "runner", {-13, 0, 0}, 0.5f, false);
    runner.setVelocity({5, 0, 0});
    w.stepSeconds(1.0);
    EXPECT_FALSE(sleeper.isSleeping());
    EXPECT_GT(sleeper.position().x, -9.9f);
    // A velocity set on a sleeper wakes it too.
    stored.setVelocity({0, 1, 0});
    EXPECT_FALSE(stored.isSleeping());
}

TEST(Rigidbody, PosesStayInSyncWithTransforms) {
    World w;
    Rigidbody& ball = addBall(w, "ball", {0, 0, 0}, 0.5f, false);
    ball.setVelocity({1, 0, 0});
    w.step(50);
    // After the steps the transform holds the body's pose ...
    EXPECT_NEAR(ball.transform().position().x, 1.0f, 1e-4);
    // ... and a transform moved by hand is where the body carries on from.
    ball.transform().setPosition({0, 7, 0});
    w.step(50);
    EXPECT_NEAR(ball.position().x, 1.0f, 1e-4);
    EXPECT_NEAR(ball.position().y, 7.0f, 1e-4);
    // A teleport keeps the velocity and is seen by queries at once.
    ball.setPosition({0, 0, 20});
    RaycastHit hit;
    ASSERT_TRUE(w.engine().physics().raycast(Ray({0, 5, 20}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.rigidbody, &ball);
    EXPECT_NEAR(ball.velocity().x, 1.0f, 1e-4);
}

TEST(Rigidbody, MovePositionIntoAWallStopsThereAndStays) {
    // Moves of growing length per step drive a ball against a wall (its face at
    // x = 2.5, so the ball stops with its centre at 2). However deep a step would
    // take it in, the ball ends at the wall and stays: what the contacts did to
    // push it back out is not kept as its own speed.
    for (float perStep : {0.1f, 0.3f, 0.6f}) {
        SCOPED_TRACE(perStep);
        World w;
        addBox(w, "wall", {3, 0, 0}, {1, 4, 4});
        Rigidbody& walker = addBall(w, "walker", {0, 0, 0}, 0.5f, false);
        for (int i = 0; i < 40; ++i) {
            walker.movePosition(walker.position() + Vector3(perStep, 0, 0));
            w.step();
        }
        EXPECT_NEAR(walker.position().x, 2.0f, 0.05f);
        const float stopped = walker.position().x;
        w.step(50);
        EXPECT_NEAR(walker.position().x, stopped, 0.02f);
        EXPECT_NEAR(walker.velocity().magnitude(), 0, 0.05f);
    }
}
