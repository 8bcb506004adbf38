/*
 * Checks three components that shape an NPC or a timeline from outside: one copies the look of a
 * random palette character onto an NPC, one passes timeline values on to animator parameters, and
 * one sends a timeline to its end whenever its entity is activated. The swapper and the timeline
 * reset act on activation, so their tests set everything up on an inactive entity. The puppet
 * needs running frames instead, because its values reach the animator at a physics step.
 */
#include <gtest/gtest.h>

#include <set>

#include "npc/CharacterPaletteSwapper.h"
#include "npc/NpcFixture.h"
#include "npc/NpcTimelinePuppet.h"
#include "npc/ResetTimelineOnAwake.h"
#include "platform/animation/Timeline.h"
#include "platform/animation/TimelinePlayer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "support/ExpectNear.h"

namespace sanctuary::test {
namespace {

// An NPC look to be replaced: a body renderer and an animator without a rig.
Entity& plainNpc(World& world, const std::string& name) {
    Entity& npc = world.entity(name);
    // Returned inactive, so that the caller can add and fill the swapper before activation makes
    // it draw.
    npc.setActive(false);
    npc.addComponent<Animator>();
    Entity& body = world.entity("Body", &npc);
    auto& renderer = body.addComponent<SkinnedMeshRenderer>();
    // A marker rather than a real mesh: finding it later proves that the look was not replaced.
    renderer.sharedMesh = "authored";
    return npc;
}

TEST(CharacterPaletteSwapper, TakesTheLookOfARandomCharacterAndRemovesItself) {
    World world;
    auto palette = world.engine().assets().load<CharacterPalette>("npc/palette.json");
    ASSERT_EQ(palette->characters.size(), 4u);
    std::set<int> drawn;
    // With an even draw, a given character is missing from 40 draws with a chance of 0.75 to the
    // power 40, about 1 in 100,000, so expecting all four at the end is reasonable.
    for (int i = 0; i < 40; ++i) {
        Entity& npc = plainNpc(world, "Npc" + std::to_string(i));
        auto& swapper = npc.addComponent<CharacterPaletteSwapper>();
        swapper.palette = Asset<CharacterPalette>("npc/palette.json", palette);
        npc.setActive(true);
        // Copied before the next frame, because the swapper removes itself then and the reference
        // must not be used afterwards.
        int index = swapper.index;
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 4);
        drawn.insert(index);
        world.step(1);
        EXPECT_EQ(npc.getComponent<CharacterPaletteSwapper>(), nullptr);

        // The NPC wears the drawn character's mesh, materials, rig, renderer pose and name.
        Entity* model = world.engine().scenes().instantiate(*palette->characters[static_cast<size_t>(index)], nullptr);
        // The expected look is read from a fresh instance of the drawn character, so the test
        // holds no mesh or material names of its own.
        auto* source = model->getComponentInChildren<SkinnedMeshRenderer>(true);
        auto* target = npc.getComponentInChildren<SkinnedMeshRenderer>(true);
        EXPECT_EQ(target->sharedMesh, source->sharedMesh);
        EXPECT_EQ(target->sharedMaterials, source->sharedMaterials);
        EXPECT_EQ(target->entity().name(), source->entity().name());
        expectNear(target->transform().localPosition(), source->transform().localPosition());
        EXPECT_EQ(npc.getComponent<Animator>()->rig.get(), model->getComponent<Animator>()->rig.get());
        // The instance served only for comparison; without this, one more model would pile up in
        // the world with each round.
        world.engine().destroy(*model);
    }
    EXPECT_EQ(drawn.size(), 4u);
}

TEST(CharacterPaletteSwapper, WithoutRandomizingOrWithoutPaletteTheLookStays) {
    struct Case {
        const char* name;
        bool randomize;
        bool palette;
        bool message;
    } cases[] = {{"no randomizing", false, true, false}, {"no palette", true, false, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Entity& npc = plainNpc(world, "Npc");
        auto& swapper = npc.addComponent<CharacterPaletteSwapper>();
        // The first case does have a palette, so only this flag keeps the look as it was.
        swapper.randomizeOnStart = c.randomize;
        if (c.palette)
            swapper.palette = Asset<CharacterPalette>(
                "npc/palette.json", world.engine().assets().load<CharacterPalette>("npc/palette.json"));
        npc.setActive(true);
        world.step(1);
        // The swapper goes away even when it has changed nothing.
        EXPECT_EQ(npc.getComponent<CharacterPaletteSwapper>(), nullptr);
        EXPECT_EQ(npc.getComponentInChildren<SkinnedMeshRenderer>()->sharedMesh, "authored");
        // A missing palette is reported when a random look was asked for; switching the draw off
        // is no reason for a message.
        EXPECT_EQ(world.log().contains("No palette assigned to Character"), c.message);
    }
}

TEST(NpcTimelinePuppet, TheTimelinesValuesReachTheParametersAtTheNextPhysicsStep) {
    World world;
    Entity& npc = world.entity("Puppet");
    auto& animator = npc.addComponent<Animator>();
    auto& puppet = npc.addComponent<NpcTimelinePuppet>();
    auto& player = npc.addComponent<TimelinePlayer>();
    // "actionValue" is stepped, so it jumps from 0 to 3 at 0.2 s and back to 0 at 0.6 s without
    // passing through 1 and 2.
    player.timeline = Asset<Timeline>("walk.timeline", Timeline::parse(R"({"duration": 1, "tracks": [
        {"kind": "field", "component": "NpcTimelinePuppet", "field": "actionValue", "step": true,
         "keys": [[0, 0], [0.2, 3], [0.6, 0]]},
        {"kind": "field", "component": "NpcTimelinePuppet", "field": "forwardValue", "keys": [[0, 0], [1, 1]]},
        {"kind": "field", "component": "NpcTimelinePuppet", "field": "turnValue", "keys": [[0, -1], [1, 1]]}]})",
                                                                       "walk.timeline"));
    player.play();
    std::vector<int> actions;
    for (int frame = 0; frame < 50; ++frame) {
        world.step(1);
        int a = animator.getInteger("Action");
        // Keeps changes only, so the result does not depend on how many frames a value lasts, and
        // a stray value in between would show up.
        if (actions.empty() || actions.back() != a) actions.push_back(a);
    }
    EXPECT_EQ(actions, (std::vector<int>{0, 3, 0}));
    EXPECT_EQ(puppet.actionValue, 0);
    // Forward and Turn are written as they are, without damping.
    world.step(1);
    // Compared with the puppet's own fields instead of fixed numbers, so the exact time the
    // timeline has reached does not matter.
    EXPECT_FLOAT_EQ(animator.getFloat("Forward"), puppet.forwardValue);
    EXPECT_FLOAT_EQ(animator.getFloat("Turn"), puppet.turnValue);
}

TEST(ResetTimelineOnAwake, EachActivationJumpsToTheEndAndPlays) {
    World world;
    Entity& e = world.entity("Gate");
    e.setActive(false);
    auto& player = e.addComponent<TimelinePlayer>();
    player.timeline = Asset<Timeline>(
        "t", Timeline::parse(R"({"duration": 2, "tracks": []})", "t"));
    e.addComponent<ResetTimelineOnAwake>();
    // The second round shows that the jump belongs to every activation and not just to the first.
    for (int activation = 0; activation < 2; ++activation) {
        SCOPED_TRACE(activation);
        // Leaves the player stopped at 0.5, so that time 2.0 and the playing state can only come
        // from the activation that follows.
        player.setTime(0.5);
        player.stop();
        e.setActive(true);
        EXPECT_DOUBLE_EQ(player.time(), 2.0);
        EXPECT_TRUE(player.playing());
        e.setActive(false);
    }
}

}  // namespace
}  // namespace sanctuary::test
