#include <gtest/gtest.h>

#include "camera/CameraRig.h"
#include "platform/core/Mathf.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// Angles read back from rotations: compare on the circle.
void expectAngle(float actual, float expected, float tolerance = 0.05f) {
    EXPECT_NEAR(Mathf::deltaAngle(expected, actual), 0, tolerance) << actual << " vs " << expected;
}

}  // namespace

TEST(playerMovementGround, LookDragTurnsAgainstTheDragFromWhereItBegan) {
    struct Case {
        const char* what;
        std::initializer_list<Vector2> path;
        float yaw, pitch;
    };
    const Case cases[] = {
        // Half the 1000-pixel width to the right turns the view 90 degrees to the left.
        {"half width right", {{700, 300}, {1000, 300}}, 270, 0},
        {"quarter width left", {{400, 300}, {250, 300}}, 45, 0},
        // A fifth of the 500-pixel height up adds 18 degrees of pitch (looks down).
        {"up", {{500, 350}, {500, 400}}, 0, 18},
        // Back to the start: recomputed from the drag's start, nothing accumulates.
        {"there and back", {{900, 300}, {500, 300}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraRig r;
        r.drag(0, {500, 300}, c.path);
        expectAngle(r.pivotEuler().y, c.yaw);
        expectAngle(r.pivotEuler().x, c.pitch);
    }
}

TEST(playerMovementGround, TouchesOnTheUiNeverTurnTheView) {
    // Begins on the touch pad, slides off it: never turns.
    {
        CameraRig r;
        r.drag(0, {100, 100}, {{400, 300}, {700, 300}});
        expectAngle(r.pivotEuler().y, 0);
    }
    // Passes over a control: stops there and does not resume once off it again.
    {
        CameraRig r;
        r.drag(0, {500, 300}, {{300, 300}}, false);
        const float turned = r.pivotEuler().y;
        expectAngle(turned, 36);
        r.w.touchMove(0, {100, 100});  // over the pad
        r.w.step();
        r.w.touchMove(0, {300, 300});
        r.w.step();
        r.w.touchMove(0, {900, 300});
        r.w.step();
        expectAngle(r.pivotEuler().y, turned);
        EXPECT_FALSE(r.movement().startRot);
    }
}

TEST(playerMovementGround, TwoFingersTurnOnlyWithOneOnAControl) {
    struct Case {
        const char* what;
        Vector2 finger0, finger1;
        int moving;  // the finger that drags 200 pixels to the right
        bool turns;
    };
    const Case cases[] = {
        {"both off the UI", {400, 300}, {600, 300}, 0, false},
        {"both on the UI", {50, 50}, {150, 150}, 0, false},
        {"thumb on the pad, the other looks", {100, 100}, {500, 300}, 1, true},
        {"first finger looks, second on the pad", {500, 300}, {100, 100}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraRig r;
        r.w.touchDown(0, c.finger0);
        r.w.touchDown(1, c.finger1);
        r.w.step();
        const Vector2 from = c.moving == 0 ? c.finger0 : c.finger1;
        r.w.touchMove(c.moving, from + Vector2{200, 0});
        r.w.step();
        expectAngle(r.pivotEuler().y, c.turns ? -36.0f : 0.0f);
    }
}

TEST(playerMovementGround, PitchIsPulledBackIntoItsWindow) {
    // Limits 300 up and 60 down; pitch read back from the world rotation.
    struct Case {
        float pitch, expected;
    };
    const Case cases[] = {{250, 300}, {100, 60}, {150, 150}, {30, 30}, {320, 320}, {70, 60}, {290, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        CameraRig r;
        r.pivot.transform().setLocalEulerAngles({c.pitch, 0, 0});
        const Vector3 before = r.pivot.transform().forward();
        r.w.step();
        if (c.expected == c.pitch)
            expectNear(r.pivot.transform().forward(), before);
        else
            expectAngle(r.pivot.transform().eulerAngles().x, c.expected);
    }
    // A long drag down stops at the limit, frame after frame.
    CameraRig r;
    r.drag(0, {500, 0}, {{500, 100}, {500, 250}, {500, 400}, {500, 500}}, false);
    expectAngle(r.pivot.transform().eulerAngles().x, 60);
}

TEST(playerMovementDoubleTap, SecondTapTogglesTheHiddenUiAndTheSkyKeepsTheGroundControlHidden) {
    for (bool ground : {true, false}) {
        SCOPED_TRACE(ground ? "ground" : "sky");
        CameraRig r(ground);
        // The second tap is dragged: the drag turns until the touch ends, then the UI toggles.
        tap(r.w, 0, {500, 300});
        r.w.touchDown(0, {500, 300});
        r.w.step();
        r.w.touchMove(0, {520, 300});
        r.w.step();
        for (Entity* e : r.hidden) EXPECT_TRUE(e->activeSelf());
        r.w.touchUp(0);
        r.w.step();
        for (Entity* e : r.hidden) EXPECT_FALSE(e->activeSelf());
        EXPECT_TRUE(r.movement().UIhid);
        // A second double tap shows them again, except the ground-only control in the sky.
        r.w.stepSeconds(0.5);
        tap(r.w, 0, {500, 300});
        tap(r.w, 0, {500, 300});
        for (int i = 0; i < 4; ++i) EXPECT_EQ(r.hidden[static_cast<size_t>(i)]->activeSelf(), ground || i != 3) << i;
    }
}

TEST(PlayerMoveController, WalksWhereTheCameraLooks) {
    struct Case {
        const char* what;
        Vector2 pad;
        float heading, speed;
        Vector3 afterOneSecond;
    };
    const Case cases[] = {
        {"untouched", {0, 0}, 0, 5, {0, 0, 0}},
        {"forward", {0, 1}, 0, 5, {0, 0, 5}},
        {"forward, camera turned right", {0, 1}, 90, 5, {5, 0, 0}},
        {"sideways", {1, 0}, 0, 5, {5, 0, 0}},
        {"speed 0 (the sky)", {0, 1}, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraRig r;
        r.pivot.transform().setLocalEulerAngles({0, c.heading, 0});
        r.mover.speedMovements = c.speed;
        r.pad->setValue(c.pad);
        r.w.stepSeconds(1);
        expectNear(r.player.transform().position(), c.afterOneSecond, 0.15f);
    }
}

TEST(playerMovementSky, SlideMovesThePivotAgainstTheFinger) {
    struct Case {
        Vector2 move;
        Vector3 pivot;
    };
    // 1/50 unit per pixel, in the pivot's own axes.
    const Case cases[] = {{{100, 0}, {-2, 0, 0}}, {{0, -50}, {0, 0, 1}}, {{30, 40}, {-0.6f, 0, -0.8f}}};
    for (const Case& c : cases) {
        CameraRig r(false);
        r.drag(0, {500, 300}, {Vector2{500, 300} + c.move}, false);
        expectNear(r.pivot.transform().localPosition(), c.pivot);
    }
}

TEST(playerMovementSky, SlideEndPutsTheTurningPointUnderTheTargetAndKeepsTheContent) {
    CameraRig r(false);
    r.target.transform().setPosition({4, 7, -3});
    // The centre marker sits at the content's origin.
    r.content.transform().setLocalPosition({1, 0, 2});
    r.world.transform().setLocalEulerAngles({0, 30, 0});
    Entity& altar = r.w.entity("Altar", &r.content);
    altar.transform().setLocalPosition({11.25f, 0, 0});
    const Vector3 altarBefore = altar.transform().position();
    r.drag(0, {500, 300}, {{450, 300}});
    expectNear(r.world.transform().position(), {4, 0, -3});
    expectNear(altar.transform().position(), altarBefore);
    expectNear(r.pivot.transform().localPosition(), {1, 0, 0});
}

TEST(playerMovementSky, TwistTurnsTheWorldRootByThreeQuartersOfTheTwist) {
    struct Case {
        const char* what;
        float from, to;
        float turn;  // world root's Euler y change
    };
    const Case cases[] = {
        {"+40 counter-clockwise", 0, 40, -31.4159f},
        {"across 0: 350 to 10 is +20", 350, 10, -15.708f},
        {"clockwise 30", 100, 70, 23.5619f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraRig r(false);
        const Vector2 centre{500, 300};
        r.w.touchDown(0, pairPoint(centre, 200, c.from, 0));
        r.w.touchDown(1, pairPoint(centre, 200, c.from, 1));
        r.w.step();
        r.w.touchMove(0, pairPoint(centre, 200, c.to, 0));
        r.w.touchMove(1, pairPoint(centre, 200, c.to, 1));
        r.w.step();
        expectAngle(r.world.transform().localEulerAngles().y, c.turn);
    }
    // The first finger off the UI, the second on the pad: the pair still turns the world.
    CameraRig r(false);
    r.w.touchDown(0, {450, 100});
    r.w.touchDown(1, {150, 100});
    r.w.step();
    r.w.touchMove(1, {150, 130});
    r.w.step();
    EXPECT_GT(std::fabs(Mathf::deltaAngle(0, r.world.transform().localEulerAngles().y)), 1.0f);
    // The first finger on the pad: nothing turns.
    CameraRig s(false);
    s.w.touchDown(0, {150, 100});
    s.w.touchDown(1, {450, 100});
    s.w.step();
    s.w.touchMove(1, {450, 300});
    s.w.step();
    expectAngle(s.world.transform().localEulerAngles().y, 0);
}

TEST(playerMovementViewSwitch, EachViewTakesOverTwoSecondsAfterItsSwitch) {
    CameraRig r(true);
    r.pivot.transform().setLocalEulerAngles({20, 45, 0});
    r.pivot.transform().setLocalPosition({0, 0, 0});
    r.movement().GodView();
    // At once: level pitch with the heading kept, the rig free to glide, the ground parts off.
    expectAngle(r.pivotEuler().x, 0);
    expectAngle(r.pivotEuler().y, 45);
    EXPECT_EQ(r.body.constraints(), -15);
    EXPECT_FALSE(r.body.useGravity());
    EXPECT_FALSE(r.pivotCapsule.enabled());
    EXPECT_TRUE(r.camBoxCollider.enabled());
    EXPECT_FLOAT_EQ(r.mover.speedMovements, 0);
    EXPECT_FALSE(r.hidden[3]->activeSelf());
    EXPECT_FALSE(r.vfx.activeSelf());
    EXPECT_TRUE(r.movement().inNormalView);
    r.w.step();
    EXPECT_TRUE(r.animator.getCurrentAnimatorStateInfo(0).isName("cameraAnimation"));

    // Going up: the ground look still answers a drag.
    r.w.stepSeconds(1.5);
    EXPECT_TRUE(r.animator.getCurrentAnimatorStateInfo(0).isName("cameraAnimation"));
    r.drag(0, {500, 300}, {{700, 300}});
    expectAngle(r.pivotEuler().y, 45 - 36);
    expectNear(r.pivot.transform().localPosition(), {0, 0, 0});

    r.target.transform().setPosition({3, 9, 4});
    r.w.stepSeconds(0.5);
    EXPECT_FALSE(r.movement().inNormalView);
    EXPECT_FALSE(r.animator.enabled());
    expectNear(r.world.transform().position(), {3, 0, 4});  // the scene move ran at the end
    // The camera went up with the animation and stays there.
    expectNear(r.camera.transform().localPosition(), {0, 25, -15}, 0.3f);
    // Now a drag slides the pivot.
    r.drag(0, {500, 300}, {{600, 300}});
    EXPECT_GT(r.pivot.transform().localPosition().magnitude(), 1.9f);

    r.player.transform().setLocalPosition({2, 6, 1});
    r.movement().normalView();
    // At once: level and straight ahead, on the ground, the view buttons swapped.
    expectNear(r.pivot.transform().forward(), r.player.transform().forward());
    expectNear(r.player.transform().localPosition(), {2, 0, 1});
    EXPECT_TRUE(r.body.useGravity());
    EXPECT_TRUE(r.pivotCapsule.enabled());
    EXPECT_FALSE(r.camBoxCollider.enabled());
    EXPECT_FALSE(r.tilt.tilt);
    EXPECT_TRUE(r.angel->getComponent<Image>()->enabled());
    EXPECT_TRUE(r.angel->getComponent<Button>()->enabled());
    EXPECT_FALSE(r.normal->getComponent<Image>()->enabled());
    EXPECT_FALSE(r.normal->getComponent<Button>()->enabled());
    EXPECT_FLOAT_EQ(r.mover.speedMovements, 5);
    EXPECT_TRUE(r.hidden[3]->activeSelf());
    EXPECT_TRUE(r.animator.enabled());
    EXPECT_EQ(r.body.constraints(), -15);
    r.w.step();
    EXPECT_TRUE(r.animator.getCurrentAnimatorStateInfo(0).isName("returnAnimation"));

    // Coming down: the sky controls still answer for two seconds.
    r.w.stepSeconds(1.9);
    EXPECT_TRUE(r.animator.getCurrentAnimatorStateInfo(0).isName("returnAnimation"));
    EXPECT_FALSE(r.movement().inNormalView);
    r.w.stepSeconds(0.1);
    EXPECT_TRUE(r.movement().inNormalView);
    EXPECT_EQ(r.body.constraints(), 116);
    expectNear(r.camera.transform().localPosition(), {0, 0, 0}, 0.3f);
}

TEST(playerMovementViewSwitch, TheSwitchThatFinishesLastDecidesTheView) {
    CameraRig r(true);
    r.movement().GodView();
    r.w.stepSeconds(1);
    r.movement().normalView();
    r.w.stepSeconds(1.05);
    EXPECT_FALSE(r.movement().inNormalView);  // the first routine ended
    r.w.stepSeconds(1);
    EXPECT_TRUE(r.movement().inNormalView);
    EXPECT_EQ(r.body.constraints(), 116);
}

TEST(playerMovementViewSwitch, JumpingFromTheSkyUndoesTheTurnAndComesDown) {
    for (bool ground : {true, false}) {
        SCOPED_TRACE(ground ? "ground" : "sky");
        CameraRig r(ground);
        r.world.transform().setLocalEulerAngles({0, 70, 0});
        r.movement().PlayerJumpedToLocation();
        expectAngle(r.world.transform().localEulerAngles().y, 0);
        // Only the sky comes down (normalView turns the tilt off).
        EXPECT_EQ(r.tilt.tilt, ground);
        r.w.stepSeconds(2.1);
        EXPECT_TRUE(r.movement().inNormalView);
    }
}

TEST(playerMovementSky, TheEndOfADoubleTapTogglesTheUiInsteadOfMovingTheScene) {
    for (bool doubleTapped : {false, true}) {
        SCOPED_TRACE(doubleTapped ? "second tap of a double tap" : "single slide");
        CameraRig r(false);
        r.target.transform().setPosition({6, 0, 2});
        if (doubleTapped) {
            // The first tap is a slide of its own and ends with the scene move.
            tap(r.w, 0, {500, 300});
            expectNear(r.world.transform().position(), {6, 0, 2});
            r.world.transform().setPosition({0, 0, 0});
        }
        r.drag(0, {500, 300}, {{510, 300}});
        // The double tap's test comes before the slide end's: one or the other runs.
        expectNear(r.world.transform().position(), doubleTapped ? Vector3{0, 0, 0} : Vector3{6, 0, 2});
        EXPECT_EQ(r.hidden[0]->activeSelf(), !doubleTapped);
    }
}

TEST(playerMovementSky, ATouchThatBeginsOnTheUiNeverSlides) {
    CameraRig r(false);
    // A slide that ends on the touch pad: no slide end is seen.
    r.drag(0, {500, 300}, {{300, 300}, {100, 100}});
    const Vector3 after = r.pivot.transform().localPosition();
    r.w.stepSeconds(0.5);
    // The next touch begins on the pad and slides off it.
    r.drag(0, {100, 100}, {{400, 300}, {700, 300}});
    expectNear(r.pivot.transform().localPosition(), after);
}

TEST(playerMovementDoubleTap, ASecondTapThatSlidesOffAControlTogglesOnce) {
    for (bool ground : {true, false}) {
        SCOPED_TRACE(ground ? "ground" : "sky");
        CameraRig r(ground);
        tap(r.w, 0, {110, 110});
        // The second tap lands on the pad and slides off it: nothing flickers on the way.
        r.w.touchDown(0, {110, 110});
        r.w.step();
        for (Vector2 p : {Vector2{130, 110}, Vector2{300, 300}, Vector2{400, 300}, Vector2{500, 300}}) {
            r.w.touchMove(0, p);
            r.w.step();
            EXPECT_TRUE(r.hidden[0]->activeSelf()) << p.x;
        }
        r.w.touchUp(0);
        r.w.step();
        EXPECT_FALSE(r.hidden[0]->activeSelf());
        EXPECT_TRUE(r.movement().UIhid);
    }
}
