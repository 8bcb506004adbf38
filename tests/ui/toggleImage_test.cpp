#include <gtest/gtest.h>

#include "platform/core/Entity.h"
#include "platform/ui/Image.h"
#include "support/World.h"
#include "ui/toggleImage.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

// A button image with a pressed-state icon over it (the icon starts transparent).
struct PressedIcon {
    World world;
    Entity& button = world.entity("Button");
    Image& own = button.addComponent<Image>();
    Image& icon = world.entity("Icon", &button).addComponent<Image>();
    toggleImage& toggle = button.addComponent<toggleImage>();

    PressedIcon() {
        icon.color = Color(0.2f, 0.4f, 0.6f, 0);
        toggle.pressedButtonIcon = icon;
        world.step();
    }
};

}  // namespace

TEST(toggleImage, FadesTheIconInThenHidesTheOwnImage) {
    PressedIcon p;
    p.toggle.toggle();
    EXPECT_TRUE(p.toggle.imageOn);
    p.world.step(25);
    EXPECT_NEAR(p.icon.color.a, 0.5f, 1e-3);
    // Only the alpha changes.
    EXPECT_EQ(p.icon.color.r, 0.2f);
    EXPECT_EQ(p.icon.color.b, 0.6f);
    EXPECT_TRUE(p.own.enabled());
    p.world.step(26);
    EXPECT_FLOAT_EQ(p.icon.color.a, 1);
    EXPECT_FALSE(p.toggle.lerpOn);
    EXPECT_FALSE(p.own.enabled());
}

TEST(toggleImage, ToggleDuringAFadeInRestartsFromFullAlphaAndShowsTheOwnImage) {
    PressedIcon p;
    p.toggle.toggle();
    p.world.step(15);
    EXPECT_NEAR(p.icon.color.a, 0.3f, 1e-3);
    p.toggle.toggle();
    EXPECT_FALSE(p.toggle.imageOn);
    EXPECT_TRUE(p.own.enabled());
    // The fade-out starts at alpha 1, not at 0.3, and takes the whole duration.
    p.world.step();
    EXPECT_NEAR(p.icon.color.a, 0.98f, 1e-3);
    p.world.step(49);
    EXPECT_NEAR(p.icon.color.a, 0.0f, 1e-3);
    p.world.step(5);
    EXPECT_FALSE(p.toggle.lerpOn);
    EXPECT_TRUE(p.own.enabled());
}

TEST(toggleImage, AFrameExactlyAtTheDurationShowsTheEndButEndsTheFadeOnlyAfter) {
    PressedIcon p;
    p.toggle.turnImageOn();
    p.toggle.opacityTransition(1.0f);
    EXPECT_FLOAT_EQ(p.icon.color.a, 1);
    EXPECT_TRUE(p.toggle.lerpOn);
    EXPECT_TRUE(p.own.enabled());
    p.toggle.opacityTransition(1.02f);
    EXPECT_FALSE(p.toggle.lerpOn);
    EXPECT_FALSE(p.own.enabled());
    // A zero duration jumps to the end instead of dividing by zero.
    p.toggle.lerpDuration = 0;
    p.toggle.turnImageOff();
    p.toggle.opacityTransition(0);
    EXPECT_FLOAT_EQ(p.icon.color.a, 0);
}
