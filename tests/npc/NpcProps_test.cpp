/*
 * Checks how props are tied to NPCs and how loose bodies return to their start. A held prop finds
 * its place and its aim through the hand bones of the rig, a moving body goes back to its first
 * pose on the global reset, and the action state plays the timeline of the entity that the current
 * point names as its prop. Figure and crate are put together while inactive, so that their
 * components start with the finished setup.
 */
#include <gtest/gtest.h>

#include "npc/NpcFixture.h"
#include "npc/NpcHoldMe.h"
#include "npc/NpcSmbAct.h"
#include "npc/ResettableObject.h"
#include "platform/animation/AimConstraint.h"
#include "platform/animation/Timeline.h"
#include "platform/animation/TimelinePlayer.h"
#include "platform/physics/Rigidbody.h"
#include "support/ExpectNear.h"

namespace sanctuary::test {
namespace {

// A figure with both hands (each with an attachment child) and a staff under it.
struct Carrier {
    Entity* root;
    Entity* staff;
};

Carrier carrier(World& world, HumanBone parent) {
    Entity& root = world.entity("Carrier");
    // Inactive until hands, rig and propParent are set; the prop needs all of them when it looks
    // for its bones.
    root.setActive(false);
    Entity& left = world.entity("LeftHand", &root);
    left.transform().setLocalPosition({-0.3f, 1, 0});
    world.entity("LeftGrip", &left).transform().setLocalPosition({0, -0.1f, 0});
    Entity& right = world.entity("RightHand", &root);
    right.transform().setLocalPosition({0.3f, 1, 0});
    world.entity("RightGrip", &right);
    auto& animator = root.addComponent<Animator>();
    auto rig = std::make_shared<HumanoidRig>();
    rig->bonePaths[static_cast<size_t>(HumanBone::LeftHand)] = "LeftHand";
    rig->bonePaths[static_cast<size_t>(HumanBone::RightHand)] = "RightHand";
    animator.setRig(Asset<HumanoidRig>("rig", rig));
    Entity& staff = world.entity("Staff", &root);
    // An offset of its own, so the test can tell that changing the parent keeps the local pose and
    // not the world pose.
    staff.transform().setLocalPosition({0, 0.2f, 0});
    staff.addComponent<AimConstraint>();
    auto& holdMe = staff.addComponent<NpcHoldMe>();
    holdMe.propParent = parent;
    root.setActive(true);
    return {&root, &staff};
}

TEST(NpcHoldMe, HangsUnderItsBoneAndAimsAtTheOtherHand) {
    struct Case {
        HumanBone parent;
        const char* expectedParent;
    } cases[] = {{HumanBone::RightHand, "Carrier"}, {HumanBone::LeftHand, "LeftGrip"}};
    // With RightHand the staff stays directly under the carrier; with LeftHand it moves to the
    // hand's child and not to the hand itself.
    for (auto& c : cases) {
        SCOPED_TRACE(c.expectedParent);
        World world;
        Carrier figure = carrier(world, c.parent);
        EXPECT_EQ(figure.staff->parent()->name(), c.expectedParent);
        // The authored local pose stays under the new parent.
        expectNear(figure.staff->transform().localPosition(), {0, 0.2f, 0});
        // The aim goes to the left hand's attachment child, at full weight.
        auto* aim = figure.staff->getComponent<AimConstraint>();
        ASSERT_EQ(aim->sourceCount(), 1);
        EXPECT_EQ(aim->getSource(0).sourceTransform.get(), figure.root->find("LeftHand/LeftGrip"));
        EXPECT_FLOAT_EQ(aim->getSource(0).weight, 1.0f);
    }
}

TEST(ResettableObject, AMovingOrFallenBodyIsStoppedAndStoodUpWhereItStarted) {
    World world;
    Entity& crate = world.entity("Crate");
    crate.setActive(false);
    // This pose, set before activation, is the one the reset has to bring back.
    crate.transform().setPosition({2, 1, 3});
    crate.transform().setEulerAngles({0, 30, 0});
    auto& body = crate.addComponent<Rigidbody>();
    // With gravity the crate would gain speed again in the frame after the reset, and the zero
    // velocity below would not hold.
    body.setUseGravity(false);
    crate.addComponent<ResettableObject>();
    crate.setActive(true);
    body.setVelocity({3, 0, 0});
    body.setAngularVelocity({0, 0, 2});
    world.step(10);
    // Makes sure the crate has really left its start at x = 2 before the reset is tried.
    ASSERT_GT(crate.transform().position().x, 2.2f);
    body.setRotation(Quaternion::euler(0, 30, 90));  // fallen over

    ResettableObject::ReturnAllToStart.raise();
    // One frame passes before the checks, so a velocity that survived the reset would also show as
    // an offset.
    world.step(1);
    expectNear(crate.transform().position(), {2, 1, 3}, 1e-3f);
    expectNear(crate.transform().eulerAngles(), {0, 30, 0}, 0.05f);
    expectNear(body.velocity(), {0, 0, 0});
    expectNear(body.angularVelocity(), {0, 0, 0});
}

TEST(NpcSmbAct, PlaysThePointsPropTimelineFromWhereItStands) {
    World world;
    Entity& fire = world.entity("Fire");
    auto& player = fire.addComponent<TimelinePlayer>();
    player.timeline = Asset<Timeline>("t", Timeline::parse(R"({"duration": 5, "tracks": []})", "t"));
    player.setTime(1.5);
    Npc npc = makeNpc(world, "Npc", {point(0, 0, 2, ActionPoint::HoldPoint::None, "Fire"), point(1, 0, 2)});
    world.step(1);
    // Sets the index by hand to choose the point without walking there; the prop is looked up
    // through the current point.
    npc.controller->stateIndex = 1;  // a point without a prop: nothing plays
    npc.animator->play("Act");
    world.step(1);
    EXPECT_FALSE(player.playing());
    npc.controller->stateIndex = 0;
    npc.animator->play("Act");
    world.step(1);
    EXPECT_TRUE(player.playing());
    // The timeline goes on from 1.5, with 0.05 allowed for the time just played; a rewind would
    // give a value near 0.
    EXPECT_NEAR(player.time(), 1.5, 0.05);
}

}  // namespace
}  // namespace sanctuary::test
