/*
 * Checks four components that change something now or later and finish after a delay: buttons, a
 * button with its image, a child object and a particle system. A test triggers the component,
 * steps the world to one frame before the deadline, checks that nothing has changed yet, then
 * steps once more. At 0.02 s per frame a delay of 1 s is 50 frames, so an off-by-one in the timing
 * fails a test. The remaining tests cover overlapping calls, a destroyed component and missing
 * targets.
 */
#include <gtest/gtest.h>

#include "platform/core/Entity.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/World.h"
#include "ui/disableButtonsForAbit.h"
#include "ui/turnOnVFX.h"
#include "ui/waitToActivateButton.h"
#include "ui/waitToShowObject.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

// A row of three children: two buttons with a plain label between them.
struct ButtonRow {
    // Members are initialised in declaration order, so the world must come first and the row
    // before its children.
    World world;
    Entity& row = world.entity("Row");
    Button& first = world.entity("First", &row).addComponent<Button>();
    Image& label = world.entity("Label", &row).addComponent<Image>();
    Button& last = world.entity("Last", &row).addComponent<Button>();
    disableButtonsForAbit& guard = row.addComponent<disableButtonsForAbit>();

    bool buttonsOn() const { return first.enabled() && last.enabled(); }
    // Not the opposite of buttonsOn(): with one button on and the other off, both return false.
    bool buttonsOff() const { return !first.enabled() && !last.enabled(); }
};

TEST(disableButtonsForAbit, ButtonsIgnorePressesForOneSecondAndStayVisible) {
    ButtonRow r;
    int clicks = 0;
    r.first.onClick.addListener([&] { ++clicks; });

    r.guard.disableAllButtons();
    EXPECT_TRUE(r.buttonsOff());
    EXPECT_TRUE(r.label.enabled());
    EXPECT_TRUE(r.first.entity().activeSelf());
    EXPECT_FALSE(r.first.click());
    EXPECT_EQ(clicks, 0);

    // 49 frames make 0.98 s, just short of the second; the next step reaches it.
    r.world.step(49);
    EXPECT_TRUE(r.buttonsOff());
    r.world.step();
    EXPECT_TRUE(r.buttonsOn());
    EXPECT_TRUE(r.first.click());
    EXPECT_EQ(clicks, 1);
}

TEST(disableButtonsForAbit, SecondCallDoesNotExtendTheFirstSecond) {
    ButtonRow r;
    r.guard.disableAllButtons();
    r.world.step(25);
    r.guard.disableAllButtons();
    // Back 1 s after the first call, not after the second.
    r.world.step(25);
    EXPECT_TRUE(r.buttonsOn());
    // The second timer's end changes nothing visible.
    r.world.step(30);
    // This is frame 80, past frame 75 where the timer of the second call, made at frame 25, runs
    // out.
    EXPECT_TRUE(r.buttonsOn());
}

TEST(disableButtonsForAbit, DestroyedGuardLeavesTheButtonsOff) {
    ButtonRow r;
    r.guard.disableAllButtons();
    r.world.step(10);
    // Destroyed at 0.2 s, the guard takes its pending re-enable with it, so 70 frames in total
    // bring nothing back.
    r.world.engine().destroy(r.guard);
    r.world.step(60);
    EXPECT_TRUE(r.buttonsOff());
}

TEST(waitToActivateButton, ReenablesItsOwnButtonAfterTwoSeconds) {
    struct Case {
        const char* name;
        // Doubles as the expected end state of the other button and image: untouched and on when
        // true, switched off when false.
        bool disablesItself;
    };
    for (Case c : {Case{"on the button it disables", true}, Case{"pointing at another button", false}}) {
        SCOPED_TRACE(c.name);
        World world;
        Entity& self = world.entity("Self");
        Button& ownButton = self.addComponent<Button>();
        Image& ownImage = self.addComponent<Image>();
        Entity& other = world.entity("Other");
        Button& otherButton = other.addComponent<Button>();
        Image& otherImage = other.addComponent<Image>();
        auto& waiter = self.addComponent<waitToActivateButton>();
        // Only the switching off follows this reference; what comes back after two seconds is the
        // button and image on the waiter's own entity.
        waiter.buttonToDisable = Ref<Entity>(c.disablesItself ? self : other);
        if (!c.disablesItself) {
            // Hidden beforehand, so the re-enable shows.
            ownButton.setEnabled(false);
            ownImage.setEnabled(false);
        }

        waiter.activate();
        Button& target = c.disablesItself ? ownButton : otherButton;
        Image& targetImage = c.disablesItself ? ownImage : otherImage;
        EXPECT_FALSE(target.enabled());
        EXPECT_FALSE(targetImage.enabled());

        world.step(99);
        EXPECT_FALSE(ownButton.enabled());
        world.step();
        EXPECT_TRUE(ownButton.enabled());
        EXPECT_TRUE(ownImage.enabled());
        // Another target stays switched off.
        EXPECT_EQ(otherButton.enabled(), c.disablesItself);
        EXPECT_EQ(otherImage.enabled(), c.disablesItself);
    }
}

TEST(waitToShowObject, RevealsOnlyTheFirstChildAfterItsDelay) {
    struct Case {
        float timeToWait;
        // Counted after the component's first frame: 0.5 / 0.02 = 25, while a delay of 0 still
        // takes one more frame.
        int framesAfterStart;  // at 0.02 s per frame
    };
    for (Case c : {Case{0, 1}, Case{0.5f, 25}}) {
        SCOPED_TRACE(c.timeToWait);
        World world;
        Entity& holder = world.entity("Holder");
        Entity& first = world.entity("First", &holder);
        Entity& second = world.entity("Second", &holder);
        first.setActive(false);
        second.setActive(false);
        holder.addComponent<waitToShowObject>().timeToWait = c.timeToWait;

        world.step();  // the component's first frame
        // Steps 0 frames for the zero delay and 24 for 0.5 s, so the child must still be hidden
        // one frame before its time.
        world.step(c.framesAfterStart - 1);
        EXPECT_FALSE(first.activeSelf());
        world.step();
        EXPECT_TRUE(first.activeSelf());
        EXPECT_FALSE(second.activeSelf());
    }
}

TEST(waitToShowObject, WithoutChildrenItWarns) {
    World world;
    world.entity("Empty").addComponent<waitToShowObject>();
    world.step(2);
    EXPECT_TRUE(world.log().containsFragment("no child to show"));
}

TEST(turnOnVFX, TurnOnStartsTheParticlesAfterTheDelay) {
    World world;
    Entity& sparkles = world.entity("Sparkles");
    ParticleSystem& particles = sparkles.addComponent<ParticleSystem>();
    auto& vfx = sparkles.addComponent<turnOnVFX>();

    vfx.turnOn(0.3f);
    // The delay runs from the call itself, with no extra first frame: 0.3 / 0.02 = 15, so frame 14
    // is still too early.
    world.step(14);
    EXPECT_FALSE(particles.isPlaying());
    world.step();
    EXPECT_TRUE(particles.isPlaying());
}

TEST(turnOnVFX, WithoutParticlesItWarns) {
    World world;
    // With a delay of 0, a single step is enough for the missing particle system to be reported.
    world.entity("Bare").addComponent<turnOnVFX>().turnOn(0);
    world.step();
    EXPECT_TRUE(world.log().containsFragment("no particle system"));
}

}  // namespace
