/*
 * Drives four camera components through a simulated world and checks what a player would see: the
 * jump to a numbered location, the button highlight, the glide between ground and sky, and the
 * double tap that hides the controls. A test calls the component or feeds touches, then advances
 * time with step or stepSeconds and reads back transforms, flags and logs. JumpRig wires up the
 * many objects a jump touches, and a fresh one is built per case so no state carries over. The
 * chosen times matter, because a jump may first wait half a second and then takes one second to
 * carry the player.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/JumpToHighlight.h"
#include "camera/changeView.h"
#include "camera/doubleTap.h"
#include "camera/jumpToManager.h"
#include "info/animationController.h"
#include "info/audioController.h"
#include "info/infoManager.h"
#include "info/toggleImages.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/ui/Text.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiFixture.h"
#include "support/ExpectNear.h"
#include "support/World.h"
#include "ui/fadeManager.h"

using namespace sanctuary;
using namespace sanctuary::test;


namespace {

// Compares on the circle, so a readback of 359.98 against 0 counts as 0.02 apart and passes, where
// a plain subtraction would give almost 360.
void expectAngle(float actual, float expected, float tolerance = 0.05f) {
    EXPECT_NEAR(Mathf::deltaAngle(expected, actual), 0, tolerance) << actual << " vs " << expected;
}

// A player and camera, two location markers and the location panels: two
// animated location objects, 14 narration clips and an info panel.
struct JumpRig {
    // Has to stay the first member: members are initialised in declaration order, and the entities
    // below are created through it.
    World w;
    Entity& ui = w.entity("UI");
    fadeManager& fade = ui.addComponent<fadeManager>();
    Entity& world = w.entity("World");
    Entity& player = w.entity("Player");
    Entity& camera = w.entity("Camera", &player);
    Rigidbody& body = player.addComponent<Rigidbody>();
    CapsuleCollider& capsule = player.addComponent<CapsuleCollider>();
    Entity& marker0 = w.entity("Marker0");
    Entity& marker1 = w.entity("Marker1");
    Entity& animated0 = w.entity("Animated0");
    Entity& animated1 = w.entity("Animated1");
    Entity& manager = w.entity("JumpManager");
    Entity& gameManager = w.entity("GameManager");
    Entity& infoPanel = w.entity("InfoPanel");
    Text& title = w.entity("Title", &infoPanel).addComponent<Text>();
    AudioSource& source = gameManager.addComponent<AudioSource>();
    animationController& animations = manager.addComponent<animationController>();
    audioController& audio = gameManager.addComponent<audioController>();
    infoManager& info = gameManager.addComponent<infoManager>();
    toggleImages& toggle = w.entity("AudioButton").addComponent<toggleImages>();
    jumpToManager& jump = manager.addComponent<jumpToManager>();

    JumpRig() {
        // With gravity off and the body kinematic, physics doesn't pull the player down, so the
        // positions checked come from the jump.
        body.setUseGravity(false);
        body.setKinematic(true);
        marker0.transform().setPosition({10, 0, 5});
        marker1.transform().setPosition({-20, 0, 0});
        // Three different angles, so that swapping two axes shows in the final pose.
        marker1.transform().setLocalEulerAngles({10, 30, 20});
        animated0.addComponent<Animator>();
        animated1.addComponent<Animator>();
        // Location 1 starts hidden, so finding it active later proves that the jump switched it
        // on.
        animated1.setActive(false);
        animations.animations = {animated0, animated1};
        for (int i = 0; i < 14; ++i) {
            audio.clips.push_back(Asset<AudioClip>(
                "clip" + std::to_string(i), std::make_shared<AudioClip>("clip" + std::to_string(i), 1, 8000, std::vector<float>(800))));
            info.InfoTitles.push_back("Title " + std::to_string(i));
            info.InfoTexts.push_back("Text " + std::to_string(i));
        }
        // One empty slot per location, to match the 14 clips, titles and texts, which are all
        // looked up by location index.
        info.MediaPanels.resize(14);
        info.ScripturePanels.resize(14);
        w.entity("Body", &infoPanel);
        // child(1) is Body, because Title became child 0 during member initialisation. Creating
        // another child before Body would hang this text in the wrong place.
        w.entity("Text", &infoPanel.child(1)).addComponent<Text>();
        info.InfoPanel = infoPanel;
        jump.jumpLocations = {marker0, marker1};
        // Only location 1 carries the flag, which lets it be reached from the sky without the
        // wait.
        jump.jumpToSky = {false, true};
        jump.audioButton = toggle;
        jump.myAudio = audio;
        jump.myInfo = info;
        jump.scene = world;
        jump.playerTransform = player;
        jump.camTranform = camera;
        // The first frame runs after the references are set, so the components find them complete.
        w.step();
    }
};

}  // namespace

TEST(jumpToManager, CarriesThePlayerInOneSecondAndEndsWithTheMarkersPose) {
    JumpRig r;
    // Turned away from 0 so the check after the call can show that the jump straightens the scene
    // root at once, before any frame runs.
    r.world.transform().setLocalEulerAngles({0, 50, 0});
    r.jump.jumpTo(1);  // jumpToSky: no wait
    expectAngle(r.world.transform().localEulerAngles().y, 0);
    EXPECT_FALSE(r.capsule.enabled());
    EXPECT_TRUE(r.fade.isInTransition);
    // The call itself sets the heading to 90. The marker's own 30 comes on top by the time of
    // arrival, which gives the 120 checked below.
    expectAngle(r.player.transform().localEulerAngles().y, 90);
    // Halfway after half a second, linear in time.
    r.w.stepSeconds(0.5);
    // The player covers 20 units in one second, so the tolerance of 0.45 allows for roughly 0.02 s
    // of frame timing.
    EXPECT_NEAR(r.player.transform().position().x, -10, 0.45f);
    EXPECT_FALSE(r.capsule.enabled());
    // Brings the total to 1.05 s, a little past the end of the move, so the last frame's work is
    // included.
    r.w.stepSeconds(0.55);
    expectNear(r.player.transform().position(), {-20, 0, 0});
    EXPECT_TRUE(r.capsule.enabled());
    EXPECT_FALSE(r.jump.startMoving);
    // A marker at (10, 30, 20): heading 120, camera pitch -20 and roll 10.
    expectNear(r.player.transform().forward(), Quaternion::euler(0, 120, 0) * Vector3::forward());
    // The marker's z of 20 turns up negated as pitch, and its x of 10 as roll.
    expectNear(r.camera.transform().localRotation() * Vector3::forward(),
               Quaternion::euler(-20, 0, 10) * Vector3::forward());
    // Roll turns the camera about its forward axis and leaves that vector unchanged, so the up
    // vector is needed to pin it down.
    expectNear(r.camera.transform().localRotation() * Vector3::up(), Quaternion::euler(-20, 0, 10) * Vector3::up());
}

TEST(jumpToManager, FromTheSkyALocationWithoutItsFlagWaitsForTheFade) {
    struct Case {
        bool inSky;
        int location;
        bool waits;
    };
    // Both conditions are needed for a wait: being in the sky and a target without the flag. The
    // other two rows each break one of them.
    const Case cases[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "inSky " << c.inSky << " location " << c.location);
        JumpRig r;
        r.jump.inSky = c.inSky;
        r.jump.jumpTo(c.location);
        // Still inside the half-second wait. A jump that didn't wait has covered about 40 percent
        // of the way by now, several units for either marker.
        r.w.stepSeconds(0.4);
        const bool moved = r.player.transform().position().magnitude() > 0.01f;
        EXPECT_EQ(moved, !c.waits);
        // A waiting jump needs 0.5 + 1 s and gets 1.6 in total; an immediate one needs 1 s and
        // gets 1.1.
        r.w.stepSeconds(c.waits ? 1.2 : 0.7);
        expectNear(r.player.transform().position(), r.jump.jumpLocations[static_cast<size_t>(c.location)]->transform().position());
        EXPECT_TRUE(r.capsule.enabled());
    }
}

TEST(jumpToManager, SwitchesTheLocationPanels) {
    for (bool narration : {true, false}) {
        SCOPED_TRACE(narration ? "narration on" : "narration off");
        JumpRig r;
        r.toggle.audioPlaying = narration;
        r.jump.jumpTo(1);
        // The previous location's animation is hidden, the new one is current.
        EXPECT_FALSE(r.animated0.activeSelf());
        EXPECT_FALSE(r.animated0.getComponent<Animator>()->getBool("start"));
        EXPECT_EQ(r.animations.currentAnimation, 1);
        // Narration on: the animation starts and the clip plays; off: only the clip is chosen.
        EXPECT_EQ(r.animated1.activeSelf(), narration);
        EXPECT_EQ(r.animated1.getComponent<Animator>()->getBool("start"), narration);
        ASSERT_TRUE(r.source.clip());
        EXPECT_EQ(r.source.clip()->name(), "clip1");
        EXPECT_EQ(r.source.isPlaying(), narration);
        // With narration on, currentAudio reads 13, the last clip index, although clip1 is the one
        // playing. With it off, it equals the location.
        EXPECT_EQ(r.audio.currentAudio, narration ? 13 : 1);
        EXPECT_EQ(r.info.currentLocationIndex, 1);
        EXPECT_EQ(r.title.text, "Title 1");
        EXPECT_EQ(r.w.log().count(LogLevel::Error), 0);
    }
}

TEST(jumpToManager, ALocationWithoutAMarkerIsRefused) {
    JumpRig r;
    r.player.transform().setPosition({1, 2, 3});
    // One below the range, one just past the two markers, and one far out. Each call logs its own
    // warning, hence the count of 3.
    for (int index : {-1, 2, 99}) r.jump.jumpTo(index);
    // Long enough for a wrongly accepted jump to show, even if it waited half a second first.
    r.w.stepSeconds(1.2);
    expectNear(r.player.transform().position(), {1, 2, 3});
    EXPECT_TRUE(r.capsule.enabled());
    // The refusal comes before the panels are switched, so location 0 stays current.
    EXPECT_EQ(r.animations.currentAnimation, 0);
    EXPECT_EQ(r.w.log().count(LogLevel::Warning), 3);
}

TEST(jumpToManager, ASecondJumpDuringTheWaitWaitsItsOwnHalfSecond) {
    JumpRig r;
    // Location 1 normally skips the wait, so its flag is cleared to make both jumps wait.
    r.jump.jumpToSky = {false, false};
    r.jump.jumpTo(0);
    r.w.stepSeconds(0.3);
    r.jump.jumpTo(1);
    // The first jump's wait would have ended here.
    r.w.stepSeconds(0.3);
    expectNear(r.player.transform().position(), {0, 0, 0});
    // The second jump was asked for at 0.3 s, sets off at 0.8 and lands at 1.8; this step ends at
    // 1.9.
    r.w.stepSeconds(1.3);
    expectNear(r.player.transform().position(), {-20, 0, 0});
}

TEST(JumpToHighlight, ResetsThePreviousButtonAndFadesTheNewOneIn) {
    World w;
    Entity& container = w.entity("Buttons");
    for (int i = 0; i < 14; ++i) w.entity("Button" + std::to_string(i), &container).addComponent<Image>();
    auto image = [&](int i) { return container.child(i).getComponent<Image>(); };
    JumpToHighlight& h = container.addComponent<JumpToHighlight>();
    h.transparent = {1, 1, 1, 0};
    h.solid = {1, 1, 1, 1};
    for (int i = 0; i < 14; ++i) image(i)->color = Color::white();
    w.step();

    h.highlightButton(0);
    // The first highlight already resets button 13, although no button was highlighted before it.
    EXPECT_EQ(image(13)->color, (Color{0, 0.4f, 0.8f, 0}));
    EXPECT_FLOAT_EQ(image(0)->color.a, 0);
    // 0.8 s later the fade has run its course (its last write comes just before 1).
    w.stepSeconds(0.4);
    EXPECT_NEAR(image(0)->color.a, 0.5f, 0.03f);
    w.stepSeconds(0.5);
    EXPECT_GT(image(0)->color.a, 0.95f);
    // Highlighting the highlighted button resets nothing.
    image(0)->color = Color::white();
    h.highlightButton(0);
    // The fade starts over from transparent even for the same button, which the white set above
    // makes visible.
    EXPECT_FLOAT_EQ(image(0)->color.a, 0);
    EXPECT_EQ(image(13)->color, (Color{0, 0.4f, 0.8f, 0}));
    // A button that is not there is refused.
    h.highlightButton(14);
    // The refused index isn't remembered, so button 0 still counts as the previous one.
    EXPECT_EQ(h.prevLoc, 0);
    EXPECT_TRUE(w.log().contains("JumpToHighlight: no button image 14"));
}

TEST(changeView, GlidesBetweenTheGroundAndTheSkyPoses) {
    World w;
    Entity& rig = w.entity("Rig");
    // Height 2 is the level the rig must come back to after it has been raised to 12.
    rig.transform().setPosition({0, 2, 0});
    Entity& view = w.entity("View", &rig);
    Entity& sky = w.entity("Sky", &rig);
    Entity& ground = w.entity("Ground", &rig);
    sky.transform().setLocalPosition({0, 30, -20});
    sky.transform().setLocalEulerAngles({60, 0, 0});
    ground.transform().setLocalPosition({0, 1.5f, 0});
    changeView& c = view.addComponent<changeView>();
    c.SkyView = sky;
    c.GroundView = ground;
    rig.transform().setLocalEulerAngles({0, 90, 0});
    w.step();

    // Heading exactly 90: no correction and no log; locked: straight to (0, c, b).
    c.toBirdEyeView(false);
    EXPECT_FALSE(w.log().contains("fixing rotation"));
    EXPECT_TRUE(w.log().contains("unlock false"));
    w.stepSeconds(0.25);
    // Halfway through, z has covered half of its -20 while the height is already the full 30, so
    // the two don't glide together.
    expectNear(view.transform().localPosition(), {0, 30, -10}, 0.5f);
    // The sky marker's pitch of 60 isn't taken over; only its position is used here.
    expectAngle(view.transform().localEulerAngles().x, 0);
    w.stepSeconds(0.3);
    expectNear(view.transform().localPosition(), {0, 30, -20});
    EXPECT_FALSE(c.move);

    // Back down, the rig returns to its ground height and the view takes the ground pitch.
    rig.transform().setPosition({4, 12, 0});
    view.transform().setLocalEulerAngles({60, 0, 0});
    c.toNormalView(true);
    w.stepSeconds(0.55);
    expectNear(view.transform().localPosition(), {0, 1.5f, 0});
    expectNear(rig.transform().position(), {4, 2, 0});
    expectAngle(view.transform().localEulerAngles().x, 0);

    // A rig turned elsewhere is set to 90 and the view keeps its world heading.
    rig.transform().setLocalEulerAngles({0, 150, 0});
    // Read before the call, because turning the rig from 150 to 90 would carry its child view
    // along by 60 degrees.
    const Vector3 heading = view.transform().forward();
    c.toBirdEyeView(true);
    EXPECT_TRUE(w.log().contains("fixing rotation"));
    expectAngle(rig.transform().localEulerAngles().y, 90);
    expectNear(view.transform().forward(), heading);
    // Unlocked, the glide ends b (the sky marker's z) behind the view's heading, sideways in the rig.
    const Vector3 f = view.transform().forward();
    // At heading 90 the rig's local z is world x and its local x is world -z, hence the swapped
    // components. With the view heading 150, f is about (0.5, 0, -0.87) and the end is about
    // (-17.3, 30, -10).
    expectNear(c.endPos, {20 * f.z, 30, -20 * f.x});
}

TEST(doubleTap, TheSecondTapOffTheUiTogglesTheControlsAndDots) {
    World w;
    setScreen(w);
    Entity& canvas = makeCanvas(w).entity();
    box(w, "Button", canvas, {0, 0, 200, 200});
    Entity& joystick = w.entity("Joystick");
    Entity& controls = w.entity("Controls");
    Entity& dots = w.entity("Dots");
    doubleTap& d = w.entity("DoubleTap").addComponent<doubleTap>();
    d.joystick = joystick;
    d.UItoHide = controls;
    d.dotParent = dots;
    w.step();

    // A double tap whose second tap lands on a button does nothing.
    tap(w, 0, {100, 100});
    tap(w, 0, {100, 100});
    EXPECT_TRUE(controls.activeSelf());
    // The pause keeps the earlier taps from pairing with the next one.
    w.stepSeconds(0.5);
    // Off the UI: hidden as the second tap lands, shown by the next double tap.
    tap(w, 0, {500, 300});
    // Pressed without a release, unlike tap, so the checks below run while the finger is still
    // down.
    w.touchDown(0, {500, 300});
    w.step();
    EXPECT_FALSE(controls.activeSelf());
    EXPECT_FALSE(dots.activeSelf());
    EXPECT_FALSE(joystick.activeSelf());
    w.touchUp(0);
    w.step();
    w.stepSeconds(0.5);
    d.inSky = true;
    tap(w, 0, {500, 300});
    tap(w, 0, {500, 300});
    EXPECT_TRUE(controls.activeSelf());
    EXPECT_TRUE(dots.activeSelf());
    EXPECT_FALSE(joystick.activeSelf());  // stays hidden in the sky
}
