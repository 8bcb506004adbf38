#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/World.h"
#include "ui/arrowToggle.h"
#include "ui/swapImagesOnClick.h"
#include "ui/toggleEntity.h"

using namespace sanctuary;
using sanctuary::test::World;

TEST(toggleEntity, FlipsItsOwnEntityFromTheSwitchNotFromTheActiveFlag) {
    World w;
    Entity& panel = w.entity("Panel");
    auto& toggle = panel.addComponent<toggleEntity>();
    panel.setActive(false);
    // Called by a button while the panel is hidden: the first toggle shows it.
    toggle.toggle();
    EXPECT_TRUE(toggle.mySwitch);
    EXPECT_TRUE(panel.activeSelf());
    toggle.toggle();
    EXPECT_FALSE(panel.activeSelf());
    // Starting from a switch that disagrees with the flag, the switch decides.
    panel.setActive(true);
    toggle.mySwitch = true;
    toggle.toggle();
    EXPECT_FALSE(panel.activeSelf());
}

TEST(arrowToggle, StartsClosedAndSwapsTheArrowsEachTime) {
    World w;
    Entity& left = w.entity("Left");
    Entity& right = w.entity("Right");
    right.setActive(false);
    auto& arrows = w.entity("Arrows").addComponent<arrowToggle>();
    arrows.leftArrow = left;
    arrows.rightArrow = right;
    EXPECT_TRUE(arrows.closed);
    arrows.Toggle();
    EXPECT_FALSE(left.activeSelf());
    EXPECT_TRUE(right.activeSelf());
    EXPECT_FALSE(arrows.closed);
    arrows.Toggle();
    EXPECT_TRUE(left.activeSelf());
    EXPECT_FALSE(right.activeSelf());
    EXPECT_TRUE(arrows.closed);
}

TEST(swapImagesOnClick, EachClickShowsTheSpriteOnTheBackgroundsFirstChild) {
    World w;
    Entity& background = w.entity("Background");
    Image& picture = w.entity("Picture", &background).addComponent<Image>();
    background.setActive(false);
    Entity& thumb = w.entity("Thumb");
    Button& button = thumb.addComponent<Button>();
    auto& swap = thumb.addComponent<swapImagesOnClick>();
    swap.Background = background;
    swap.Image = Asset<Sprite>("sprites/temple.png", std::make_shared<const Sprite>(Sprite{"temple", 64, 64}));

    // The listener is added before the first frame.
    w.step();
    ASSERT_TRUE(button.click());
    EXPECT_TRUE(background.activeSelf());
    ASSERT_TRUE(picture.sprite);
    EXPECT_EQ(picture.sprite->name, "temple");
    // A later click after the viewer was closed opens it again.
    background.setActive(false);
    button.click();
    EXPECT_TRUE(background.activeSelf());

    // A background without children is reported and nothing else happens.
    Entity& empty = w.entity("Empty");
    empty.setActive(false);
    swap.Background = empty;
    button.click();
    EXPECT_FALSE(empty.activeSelf());
    EXPECT_EQ(w.log().count(LogLevel::Error), 1);
}
