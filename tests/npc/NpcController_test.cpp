/*
 * Checks how an NPC steps through its route, when "Hold" is raised and released, and what a reset
 * restores. The first three tests build the NPC with an empty controller text, so no state machine
 * runs and the test itself writes "Action" and calls NextState. The last test uses the full
 * controller on a navigation mesh, where entering the navigation state advances the route.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "npc/NpcFixture.h"
#include "npc/NpcSmbNav.h"
#include "npc/ResettableObject.h"
#include "support/ExpectNear.h"

namespace sanctuary::test {
namespace {

using Hold = ActionPoint::HoldPoint;

TEST(NpcController, TheRouteIndexCyclesFromMinusOne) {
    struct Case {
        int points;
        std::vector<int> expected;
    } cases[] = {{1, {0, 0, 0}}, {3, {0, 1, 2, 0}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.points);
        World world;
        std::vector<ActionPoint> points;
        for (int i = 0; i < c.points; ++i) points.push_back(point(static_cast<float>(i), 0));
        Npc npc = makeNpc(world, "Npc", points, "");
        // Before the first NextState the index is -1 and there is no current point, so asking for
        // one throws.
        EXPECT_EQ(npc.controller->stateIndex, -1);
        EXPECT_THROW(npc.controller->CurrentState(), std::out_of_range);
        // With three points the fourth step wraps from 2 to 0; with a single point each step lands
        // on 0 again.
        for (int expected : c.expected) {
            npc.controller->NextState();
            EXPECT_EQ(npc.controller->stateIndex, expected);
        }
    }
}

TEST(NpcController, HoldsRiseAtDepartureOrOneFrameAfterTheAction) {
    World world;
    Npc npc = makeNpc(world, "Npc", {point(0, 0, 2, Hold::PreAction), point(1, 0, 3, Hold::HoldAction),
                                     point(2, 0, 0, Hold::HoldAction)}, "");
    Animator& a = *npc.animator;

    npc.controller->NextState();  // PreAction: at once
    EXPECT_TRUE(a.getBool("Hold"));
    // Holding means "Hold" with an action due.
    EXPECT_FALSE(npc.controller->IsHolding());
    a.setInteger("Action", 2);
    EXPECT_TRUE(npc.controller->IsHolding());
    // Clears the first point's hold, so that a later raise can only come from the second point.
    a.setBool("Hold", false);

    npc.controller->NextState();  // HoldAction: waits for the action
    // "Action" still carries the 2 of the first point; left there, the waiting routine would take
    // it for the action of the new one.
    a.setInteger("Action", 0);
    world.step(3);
    EXPECT_FALSE(a.getBool("Hold"));
    a.setInteger("Action", 3);
    world.step(1);  // the routine sees the action...
    EXPECT_FALSE(a.getBool("Hold"));
    world.step(1);  // ...and raises the hold one frame later
    EXPECT_TRUE(a.getBool("Hold"));

    // A point without an action arrives with -1000, which is not 0: the hold rises too.
    a.setBool("Hold", false);
    a.setInteger("Action", 0);
    npc.controller->NextState();
    a.setInteger("Action", -1000);
    world.step(2);
    EXPECT_TRUE(a.getBool("Hold"));
}

TEST(NpcController, BreakHoldReleasesNowOrAtTheNextRaise) {
    World world;
    Npc npc = makeNpc(world, "Npc", {point(0, 0)}, "");
    Animator& a = *npc.animator;
    a.setBool("Hold", true);
    npc.controller->BreakHold();
    EXPECT_FALSE(a.getBool("Hold"));

    // Two early releases both wait; one raise, frames later, clears it for good.
    npc.controller->BreakHold();
    npc.controller->BreakHold();
    world.step(5);
    a.setBool("Hold", true);
    world.step(1);
    EXPECT_FALSE(a.getBool("Hold"));
    // If the two early releases were counted one by one, this second raise would be cleared too.
    // It survives two frames, so nothing is left waiting.
    a.setBool("Hold", true);
    world.step(2);
    EXPECT_TRUE(a.getBool("Hold"));
}

TEST(NpcController, ResetPutsTheNpcBackOnItsFirstPoint) {
    World world;
    floorWithMesh(world);
    Npc npc = makeNpc(world, "Npc", {point(2, 1, 0, Hold::None, "", 90), point(6, 1, 4)});
    // Goes with the check of layer 1 below: "Carry" is authored with weight 0 and has to stand at
    // 1 after a reset.
    npc.controller->startHolding = true;
    world.step(1);
    auto navs = npc.animator->getBehaviours<NpcSmbNav>();
    ASSERT_EQ(navs.size(), 1u);
    EXPECT_EQ(navs[0]->npc.get(), npc.controller);
    world.stepSeconds(3.0);
    ASSERT_GE(npc.controller->stateIndex, 0);

    struct Case {
        const char* how;
        std::function<void()> reset;
    } cases[] = {
        {"reactivation", [&] { npc.entity->setActive(false); npc.entity->setActive(true); }},
        {"global reset", [] { ResettableObject::ReturnAllToStart.raise(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Moves the NPC away and changes a parameter first, so the checks cannot pass merely
        // because nothing had changed.
        npc.entity->transform().setPosition({9, 0, 9});
        npc.animator->setFloat("Forward", 0.7f);
        // The checks follow without a frame in between: both ways of resetting must have finished
        // when the call returns.
        c.reset();
        EXPECT_EQ(npc.controller->stateIndex, -1);
        EXPECT_FLOAT_EQ(npc.animator->getFloat("Forward"), 0.0f);
        EXPECT_FALSE(npc.agent->updatePosition);
        EXPECT_FLOAT_EQ(npc.animator->getLayerWeight(1), 1.0f);
        expectNear(npc.entity->transform().position(), {2, 0, 1});
        EXPECT_NEAR(npc.entity->transform().eulerAngles().y, 90.0f, 0.01f);
        // The first entry into navigation goes to point 0 again.
        world.step(1);
        EXPECT_EQ(npc.controller->stateIndex, 0);
    }
}

}  // namespace
}  // namespace sanctuary::test
