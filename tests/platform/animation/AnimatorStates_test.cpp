#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

TEST(AnimatorStates, AStatePlaysForItsLengthAndReportsItsEndOnce) {
    World w;
    Animator& a = w.entity("Animated").addComponent<Animator>();
    a.states = {{"cameraAnimation", 2}, {"returnAnimation", 0.5f}};
    std::vector<std::string> ended;
    a.stateEnded.subscribe([&](const std::string& name) { ended.push_back(name); });
    w.step();

    a.play("cameraAnimation");
    EXPECT_TRUE(a.isPlaying());
    w.stepSeconds(1.9);
    EXPECT_TRUE(ended.empty());
    // A disabled animator holds its time.
    a.setEnabled(false);
    w.stepSeconds(1);
    EXPECT_TRUE(ended.empty());
    a.setEnabled(true);
    w.stepSeconds(0.2);
    EXPECT_EQ(ended, std::vector<std::string>{"cameraAnimation"});
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FLOAT_EQ(a.stateTime(), 2);
    w.stepSeconds(1);
    EXPECT_EQ(ended.size(), 1u);

    // Playing again starts from the beginning; a new state replaces the one playing.
    a.play("cameraAnimation");
    w.stepSeconds(1);
    a.play("returnAnimation");
    w.stepSeconds(0.6);
    EXPECT_EQ(ended, (std::vector<std::string>{"cameraAnimation", "returnAnimation"}));

    // An unknown state is reported and stops playback.
    a.play("flyAway");
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(w.log().containsFragment("no state named flyAway"));
}
