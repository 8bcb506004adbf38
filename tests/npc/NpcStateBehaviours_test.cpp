/*
 * Runs the animator state behaviours inside a real state machine: navigation that walks to a point
 * and snaps onto it, the fetch that puts a prop into the hand, and the random start of an idle
 * state. Most navigation tests lay a floor and step a frame first, since the mesh is built in that
 * frame, and then watch the behaviour's fields and the "Action" parameter. The fetch tests skip
 * the walking: they set the route index and play "Act" directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "npc/NpcFixture.h"
#include "npc/NpcSmbGet.h"
#include "npc/NpcSmbNav.h"
#include "npc/NpcSmbRandomStart.h"
#include "platform/animation/TimelinePlayer.h"
#include "support/ExpectNear.h"

namespace sanctuary::test {
namespace {

using Hold = ActionPoint::HoldPoint;

TEST(NpcSmbNav, TheSnapTakesSnapTimeAndThenStartsTheAction) {
    World world;
    floorWithMesh(world);
    // Already standing on point 0 (placed there by the reset), but facing the other way.
    Npc npc = makeNpc(world, "Npc", {point(1, 1, 5, Hold::None, "", 180), point(4, 1, 0)});
    world.step(1);
    // The reset has turned the NPC to the point's 180 degrees; turning it back to 0 gives the snap
    // a rotation to perform.
    npc.entity->transform().setEulerAngles({0, 0, 0});
    auto* nav = npc.animator->getBehaviours<NpcSmbNav>().front();
    double start = 0;
    // snapStartTime is 0 until a snap begins, so this waits for the start and gives up after 50
    // frames.
    for (int frame = 0; frame < 50 && start == 0; ++frame) {
        world.step(1);
        start = nav->snapStartTime;
    }
    ASSERT_GT(start, 0);
    EXPECT_FALSE(npc.agent->updatePosition);
    while (world.now() < start + 0.2 - 1e-6) world.step(1);
    // Halfway through the 0.4 s snap. The tolerance of 0.06 equals 0.024 s, which leaves room for
    // the frame grid.
    EXPECT_NEAR(nav->snapProgress, 0.5f, 0.06f);
    EXPECT_EQ(npc.animator->getInteger("Action"), 0);
    // The clock adds float frame times: the first frame at or after start + 0.4.
    while (world.now() < start + 0.4) {
        EXPECT_EQ(npc.animator->getInteger("Action"), 0);
        world.step(1);
    }
    // The first frame at or after the snap's end: exactly on the point, action due.
    EXPECT_EQ(npc.animator->getInteger("Action"), 5);
    // Exactly on the point; the height follows the mesh.
    EXPECT_NEAR(npc.entity->transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(npc.entity->transform().position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(npc.entity->transform().eulerAngles().y, 180.0f, 0.5f);
}

TEST(NpcSmbNav, APointWithoutActionArrivesWithMinus1000AndNoSnap) {
    World world;
    floorWithMesh(world);
    Npc npc = makeNpc(world, "Npc", {point(1, 1), point(4, 1)});
    world.step(5);
    auto* nav = npc.animator->getBehaviours<NpcSmbNav>().front();
    EXPECT_EQ(npc.animator->getInteger("Action"), -1000);
    EXPECT_EQ(nav->snapStartTime, 0);
    // The way to "Act" asks for an "Action" greater than 0, so -1000 marks the arrival without
    // leaving the navigation state.
    EXPECT_TRUE(npc.animator->getCurrentAnimatorStateInfo(0).isName("Navigate"));
}

TEST(NpcSmbNav, WalksToTheNextPointAndCyclesTheRoute) {
    World world;
    floorWithMesh(world);
    // Both actions are positive and neither point holds, so each arrival passes through "Act" for
    // 2 s and comes back; re-entering navigation selects the next point.
    Npc npc = makeNpc(world, "Npc", {point(-4, 0, 1, Hold::None, "", 0), point(4, 0, 2, Hold::None, "", 90)});
    std::vector<int> visited;
    // The frame limit ends the test with a short list if the NPC gets stuck, instead of looping
    // for ever.
    for (int frame = 0; frame < 3000 && visited.size() < 4; ++frame) {
        world.step(1);
        int index = npc.controller->stateIndex;
        if (visited.empty() || visited.back() != index) visited.push_back(index);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 0, 1}));
}

TEST(NpcSmbNav, TurnAndForwardFollowTheDesiredDirectionThroughTheDamping) {
    World world;
    floorWithMesh(world);
    // Facing north (+z) on point 0, the next point far to the east (+x).
    Npc npc = makeNpc(world, "Npc", {point(-8, 0, 0, ActionPoint::HoldPoint::None, "", 0), point(8, 0)});
    world.step(3);  // arrived at point 0 (no action): on to point 1
    ASSERT_EQ(npc.controller->stateIndex, 0);
    // Without an action no transition leaves "Navigate", so the state is entered again by hand;
    // that entry moves the route on to point 1.
    npc.animator->play("Navigate");
    world.step(1);
    ASSERT_EQ(npc.controller->stateIndex, 1);
    npc.entity->transform().setEulerAngles({0, 0, 0});
    float previous = npc.animator->getFloat("Turn");
    world.step(8);
    float turn = npc.animator->getFloat("Turn");
    // On its way to +pi/2 (the target to the right), approached gradually.
    EXPECT_GT(turn, previous);
    EXPECT_GT(turn, 0.1f);
    // The full angle to a target straight to the right is pi/2, about 1.57; staying below it after
    // eight frames shows that the damping is still at work.
    EXPECT_LT(turn, 3.1416f / 2);
    EXPECT_LT(std::abs(npc.animator->getFloat("Forward")), 0.5f);
}

TEST(NpcSmbNav, ADriftingAgentIsPulledBackTowardsTheNpc) {
    World world;
    floorWithMesh(world);
    // Point 0 needs an action here, because an arrival without one starts no snap.
    Npc npc = makeNpc(world, "Npc", {point(0, 0, 4), point(6, 0)});
    npc.agent->radius = 0.5f;
    world.step(3);
    auto* nav = npc.animator->getBehaviours<NpcSmbNav>().front();
    ASSERT_GT(nav->snapStartTime, 0);  // snapping: the agent no longer moves the NPC
    // Puts the agent 2 units away along x and keeps its own height.
    npc.agent->setNextPosition({2, npc.agent->nextPosition().y, 0});
    world.step(1);
    Vector3 self = npc.entity->transform().position();
    Vector3 drift = npc.agent->nextPosition() - self;
    drift.y = 0;
    // One frame takes back about 0.2 of the 2 units, so the agent is drawn in gradually and does
    // not jump to the NPC.
    EXPECT_NEAR(drift.magnitude(), 1.8f, 0.1f);
    EXPECT_GT(drift.x, 1.6f);
}

TEST(NpcSmbNav, WithoutItsNpcItRemovesItself) {
    World world;
    Entity& e = world.entity("Lonely");
    // There is an animator but no NpcController, so the navigation behaviour finds no NPC to
    // steer.
    auto& animator = e.addComponent<Animator>();
    animator.setRuntimeAnimatorController(Asset<AnimatorController>(
        "c", AnimatorController::parse(npcController, "c", &world.engine().assets())));
    world.step(2);
    EXPECT_TRUE(animator.getBehaviours<NpcSmbNav>().empty());
    // Only the behaviour is gone; the state it sat on keeps running.
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("Navigate"));
}

// An NPC whose Act state (2 s) is played by hand at the point it stands on.
struct FetchRig {
    World world;
    Npc npc;
    NpcSmbGet* get = nullptr;
    int drops = 0;
    EventToken token;

    explicit FetchRig(std::vector<ActionPoint> points) {
        Entity& jar = world.entity("Jar");
        jar.addComponent<TimelinePlayer>();
        npc = makeNpc(world, "Npc", std::move(points));
        // OnDrop is shared by all NPCs, so drops are counted for this rig's controller only.
        token = NpcSmbGet::OnDrop.subscribe([this](NpcController* who) {
            if (who == npc.controller) ++drops;
        });
        world.step(1);
        get = npc.animator->getBehaviours<NpcSmbGet>().front();
    }
    // The subscription points into this rig, and the event outlives it; without this, a later
    // raise would call into a destroyed object.
    ~FetchRig() { NpcSmbGet::OnDrop.unsubscribe(token); }
    // Enters "Act" at the chosen point. The frame stepped here runs the entry, so the times in the
    // tests count from about this moment.
    void visit(int pointIndex) {
        npc.controller->stateIndex = pointIndex;
        npc.animator->play("Act");
        world.step(1);
    }
    Entity* grip() const { return npc.entity->find("Hips/Hand/Grip"); }
};

TEST(NpcSmbGet, TheFetchedPropShowsHalfwayAndTheNextVisitPutsItDown) {
    FetchRig rig({point(0, 0, 1, Hold::None, "Jar"), point(0, 0, 1)});
    rig.visit(0);
    Entity* prop = rig.get->heldProp.get();
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->parent(), rig.grip());
    EXPECT_FALSE(prop->activeSelf());
    // "Act" lasts 2 s, so halfway is 1 s after entry: at about 0.9 s the prop is still hidden, at
    // about 1.1 s it is shown.
    rig.world.stepSeconds(0.9);
    EXPECT_FALSE(prop->activeSelf());
    EXPECT_EQ(rig.drops, 0);
    rig.world.stepSeconds(0.2);  // one second after entry
    EXPECT_TRUE(prop->activeSelf());
    EXPECT_FLOAT_EQ(rig.npc.animator->getLayerWeight(1), 1.0f);
    // OnDrop is raised at the halfway mark of a fetch as well, not only when something is put
    // down.
    EXPECT_EQ(rig.drops, 1);

    // Second visit at a point without a prop: hidden halfway, gone when the state is left.
    rig.visit(1);
    // Entering the state again leaves the held prop alone; it is hidden halfway and destroyed only
    // on leaving.
    EXPECT_EQ(rig.get->heldProp.get(), prop);
    rig.world.stepSeconds(1.1);
    EXPECT_FALSE(prop->activeSelf());
    EXPECT_FLOAT_EQ(rig.npc.animator->getLayerWeight(1), 0.0f);
    EXPECT_EQ(rig.drops, 2);
    rig.npc.animator->play("Base.Navigate");
    rig.world.step(1);
    EXPECT_FALSE(rig.get->heldProp);
}

TEST(NpcSmbGet, LeavingBeforeHalfwayDestroysTheHiddenPropWithoutOnDrop) {
    FetchRig rig({point(0, 0, 1, Hold::None, "Jar")});
    rig.visit(0);
    // A Ref turns empty when its entity is destroyed, so this copy can still be tested after the
    // prop is gone.
    Ref<Entity> prop = rig.get->heldProp;
    ASSERT_TRUE(prop);
    rig.world.stepSeconds(0.9);
    rig.npc.animator->play("Navigate");
    rig.world.step(1);
    EXPECT_FALSE(prop);
    // The halfway mark was not reached, so nobody is told about a drop and the carrying layer
    // stays off.
    EXPECT_EQ(rig.drops, 0);
    EXPECT_FLOAT_EQ(rig.npc.animator->getLayerWeight(1), 0.0f);
}

TEST(NpcSmbRandomStart, DrawsAVariantAndRestartsWithinTheBound) {
    const char* controller = R"({
      "parameters": [{"name": "Random", "type": "int"}],
      "layers": [{"name": "Base", "states": [{"name": "Idle", "length": 1, "loop": true,
        "behaviours": [{"type": "NpcSmbRandomStart", "fields": {"maxNormalizedStartTime": %MAX%}}]}]}]})";
    for (float bound : {0.0f, 0.5f}) {
        SCOPED_TRACE(bound);
        World world;
        std::set<int> variants;
        for (int i = 0; i < 60; ++i) {
            std::string json = controller;
            // Replaces the five characters of the placeholder, so that 0.5 becomes "0.500000" in
            // the controller text.
            json.replace(json.find("%MAX%"), 5, std::to_string(bound));
            Entity& e = world.entity("Idle" + std::to_string(i));
            auto& animator = e.addComponent<Animator>();
            animator.setRuntimeAnimatorController(
                Asset<AnimatorController>("idle", AnimatorController::parse(json, "idle", &world.engine().assets())));
            world.step(2);  // entered, then restarted
            int variant = animator.getInteger("Random");
            EXPECT_GE(variant, 1);
            EXPECT_LE(variant, 12);
            variants.insert(variant);
            float t = animator.getCurrentAnimatorStateInfo(0).normalizedTime;
            EXPECT_GE(t, 0.02f - 1e-4f);
            // With bound 0 the time must be 0.02 almost exactly; with 0.5 it may lie anywhere from
            // 0.02 to 0.52.
            EXPECT_LE(t, bound + 0.02f + 1e-4f);
            // Later entries run unaltered.
            EXPECT_TRUE(animator.getBehaviours<NpcSmbRandomStart>().front()->done);
        }
        // A loose check on 60 draws from 1 to 12: more than four different values show that the
        // variant is not fixed.
        EXPECT_GT(variants.size(), 4u);
    }
}

}  // namespace
}  // namespace sanctuary::test
