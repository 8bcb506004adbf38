// The shipped main scene run headless: its NPCs walk their routes, fetch and
// set down props, hold at the altar until its condition releases them in turn,
// and a global reset puts everything back.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "npc/NpcController.h"
#include "npc/NpcHoldCondition.h"
#include "npc/NpcSmbGet.h"
#include "npc/ResettableObject.h"
#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "platform/runner/SceneDump.h"
#include "platform/scene/SceneManager.h"
#include "support/ExpectNear.h"
#include "support/World.h"

namespace sanctuary::test {
namespace {

const char* npcNames[] = {"Priest1", "Priest2", "Visitor1", "Visitor2"};

struct Trace {
    std::vector<int> indexes;          // route indexes in the order they came
    std::set<std::string> states;      // base-layer states seen
};

TEST(NpcRun, NpcsCycleTheirRoutesFetchHoldAndReset) {
    World world;
    auto& scenes = world.engine().scenes();
    ASSERT_TRUE(scenes.loadBuildList());
    ASSERT_NE(scenes.loadScene("main"), nullptr);
    Entity* root = world.engine().find("NPCs");
    ASSERT_NE(root, nullptr);
    auto* hold = root->find("AltarHold")->getComponent<NpcHoldCondition>();
    ASSERT_NE(hold, nullptr);
    ASSERT_EQ(hold->npcs.size(), 2u);

    std::map<std::string, Trace> traces;
    std::map<std::string, Vector3> start;
    for (const char* name : npcNames) start[name] = root->find(name)->transform().position();
    int releases = 0, flips = 0, drops = 0;
    int lastIndex = hold->index;
    bool lastToggled = hold->toggled;
    bool jarCarried = false;
    auto token = NpcSmbGet::OnDrop.subscribe([&](NpcController*) { ++drops; });

    for (int frame = 0; frame < 150 * 50; ++frame) {
        world.step(1);
        for (const char* name : npcNames) {
            Entity* npc = root->find(name);
            auto& trace = traces[name];
            int index = npc->getComponent<NpcController>()->stateIndex;
            if (trace.indexes.empty() || trace.indexes.back() != index) trace.indexes.push_back(index);
            auto info = npc->getComponent<Animator>()->getCurrentAnimatorStateInfo(0);
            for (const char* state : {"Navigate", "Fetch", "Act", "Idle"})
                if (info.isName(state)) trace.states.insert(state);
            // Everyone stays inside the courtyard and off the altar.
            Vector3 p = npc->transform().position();
            ASSERT_FALSE(std::abs(p.x - 11.25f) < 1.0f && std::abs(p.z) < 1.0f) << name << " on the altar";
            ASSERT_LT(p.x, 23.0f) << name;
        }
        Entity* grip = root->find("Priest1/Hips/Spine/RightArm/RightHand/Grip");
        if (grip && grip->childCount() > 0 && grip->child(0).activeSelf()) jarCarried = true;
        if (hold->index != lastIndex) ++releases;
        if (hold->toggled != lastToggled) ++flips;
        lastIndex = hold->index;
        lastToggled = hold->toggled;
    }
    NpcSmbGet::OnDrop.unsubscribe(token);

    for (const char* name : npcNames) {
        SCOPED_TRACE(name);
        auto& trace = traces[name];
        // Three points each, visited 0, 1, 2, 0, ... at least twice round.
        ASSERT_GE(trace.indexes.size(), 7u);
        for (size_t i = 1; i < trace.indexes.size(); ++i) {
            int expected = (trace.indexes[i - 1] + 1) % 3;
            EXPECT_EQ(trace.indexes[i], expected) << "step " << i;
        }
        EXPECT_TRUE(trace.states.count("Navigate"));
    }
    EXPECT_TRUE(traces["Priest1"].states.count("Fetch"));
    EXPECT_TRUE(traces["Priest1"].states.count("Act"));
    EXPECT_TRUE(traces["Visitor1"].states.count("Idle"));
    EXPECT_TRUE(jarCarried);
    EXPECT_GE(drops, 4);
    // The altar releases the priests in turn, and their next prop switch flips its children.
    EXPECT_GE(releases, 3);
    EXPECT_GE(flips, 1);

    // The dump shows where the NPCs are and what their animators play.
    auto dump = nlohmann::json::parse(SceneDump::write(world.engine()));
    EXPECT_NE(dump.dump().find("\"currentStates\""), std::string::npos);

    // The global reset puts every NPC back on its first point and the altar's children back.
    ResettableObject::ReturnAllToStart.raise();
    EXPECT_FALSE(hold->toggled);
    EXPECT_FALSE(root->find("AltarHold/WoodOnAltar")->activeSelf());
    for (const char* name : npcNames) {
        SCOPED_TRACE(name);
        Entity* npc = root->find(name);
        EXPECT_EQ(npc->getComponent<NpcController>()->stateIndex, -1);
        Vector3 p = npc->transform().position();
        EXPECT_NEAR(p.x, start[name].x, 1e-3f);
        EXPECT_NEAR(p.z, start[name].z, 1e-3f);
    }
    world.step(1);
    for (const char* name : npcNames) EXPECT_EQ(root->find(name)->getComponent<NpcController>()->stateIndex, 0);
}

}  // namespace
}  // namespace sanctuary::test
