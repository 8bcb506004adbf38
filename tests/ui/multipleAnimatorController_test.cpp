/*
 * Checks how the controller walks a character through a list of named steps, in a small world
 * built afresh for each case. A step puts the character under its anchor, holds the Animator bool
 * of that name true for the step's time, then clears it as the next step begins. Names, times and
 * anchors are parallel lists, so index i describes one step in all three. Frames pass only when a
 * test steps the world.
 */
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "support/ExpectNear.h"
#include "support/World.h"
#include "ui/multipleAnimatorController.h"

namespace sanctuary::test {
namespace {

struct Sequence {
    World world;
    Entity* character;
    Animator* animator;
    multipleAnimatorController* script;
    std::vector<Entity*> anchors;

    Sequence(bool test, std::vector<std::string> names, std::vector<float> times) {
        character = &world.entity("Character");
        character->transform().setEulerAngles({0, 30, 0});
        animator = &character->addComponent<Animator>();
        Entity& host = world.entity("Script");
        // Holds the script back until its lists and character are set; activating the host at the
        // end lets it begin.
        host.setActive(false);
        script = &host.addComponent<multipleAnimatorController>();
        script->test = test;
        for (size_t i = 0; i < names.size(); ++i) {
            Entity& anchor = world.entity("Anchor" + std::to_string(i));
            anchor.transform().setPosition({static_cast<float>(i) * 2, 0, 1});
            anchors.push_back(&anchor);
            script->animationOffsets.emplace_back(&anchor);
        }
        script->animationNames = std::move(names);
        script->timeForAnimations = std::move(times);
        script->animatedCharacter = Ref<Entity>(character);
        host.setActive(true);
    }
};

TEST(multipleAnimatorController, RunsItsStepsAtTheirAnchorsForTheirTimes) {
    Sequence s(true, {"Pray", "Bow", "Walk"}, {0.1f, 0.0f, 0.2f});
    s.world.step(1);  // step 0 starts before the first frame
    EXPECT_TRUE(s.animator->getBool("Pray"));
    EXPECT_EQ(s.character->parent(), s.anchors[0]);
    expectNear(s.character->transform().position(), {0, 0, 1});
    EXPECT_NEAR(s.character->transform().eulerAngles().y, 30.0f, 0.01f);

    // Step 0 ends and step 1 begins in the same frame.
    while (s.animator->getBool("Pray")) s.world.step(1);
    // The loop stops on the very frame Pray drops, so Bow must already be on here, with no gap
    // between steps.
    EXPECT_TRUE(s.animator->getBool("Bow"));
    EXPECT_EQ(s.character->parent(), s.anchors[1]);
    // A time of 0 switches off on the next frame.
    s.world.step(1);
    EXPECT_FALSE(s.animator->getBool("Bow"));
    EXPECT_TRUE(s.animator->getBool("Walk"));
    s.world.stepSeconds(0.5);
    EXPECT_FALSE(s.animator->getBool("Walk"));
    EXPECT_EQ(s.character->parent(), s.anchors[2]);
}

TEST(multipleAnimatorController, DoesNotStartWithoutTestAndStopsAtAnEmptyName) {
    Sequence off(false, {"Pray"}, {0.1f});
    off.world.step(3);
    EXPECT_FALSE(off.animator->getBool("Pray"));
    EXPECT_EQ(off.character->parent(), nullptr);

    Sequence cut(true, {"Pray", "", "Bow"}, {0.05f, 0.05f, 0.05f});
    cut.world.stepSeconds(0.5);
    EXPECT_FALSE(cut.animator->getBool("Pray"));
    EXPECT_FALSE(cut.animator->getBool("Bow"));
    // Half a second outlasts three steps of 0.05 s, so a false Bow could also mean it had run and
    // ended. The parent still being anchor 0 shows that it never began.
    EXPECT_EQ(cut.character->parent(), cut.anchors[0]);
}

}  // namespace
}  // namespace sanctuary::test
