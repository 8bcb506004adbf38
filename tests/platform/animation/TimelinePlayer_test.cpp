/*
 * Plays a short timeline on a small puppet and checks what its tracks write at given times, then
 * checks AimConstraint by itself. The timeline tests build their entities with makeRig, start the
 * player and step the world in frames of 0.02 s, so 20 steps are 0.4 s. The results are read from
 * the constraint's weight and the animator's parameter, the two places the tracks write to.
 */
#include <gtest/gtest.h>

#include "platform/animation/AimConstraint.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Timeline.h"
#include "platform/animation/TimelinePlayer.h"
#include "platform/core/Entity.h"
#include "support/ExpectNear.h"
#include "support/World.h"

namespace sanctuary::test {
namespace {

// One second: a float field ramps 0 -> 1, an integer parameter steps 0, 3, 0.
const char* rampTimeline = R"({"name": "ramp", "duration": 1, "tracks": [
  {"target": "Head", "kind": "field", "component": "AimConstraint", "field": "weight", "keys": [[0, 0], [1, 1]]},
  {"target": "", "kind": "parameter", "parameter": "Action", "type": "int", "keys": [[0, 0], [0.3, 3], [0.6, 0]]}
]})";

// Pointers into the World that made them, without ownership; a Rig is usable only while that World
// lives.
struct Rig {
    Entity* root;
    AimConstraint* aim;
    Animator* animator;
    TimelinePlayer* player;
};

// The names matter here: the field track looks for "Head", which must be a child of the root, and
// the empty target of the parameter track is the root itself, where the animator sits.
Rig makeRig(World& world, TimelineWrapMode mode) {
    Entity& root = world.entity("Puppet");
    Rig rig{&root, &world.entity("Head", &root).addComponent<AimConstraint>(), &root.addComponent<Animator>(),
            &root.addComponent<TimelinePlayer>()};
    rig.player->timeline = Asset<Timeline>("ramp.timeline", Timeline::parse(rampTimeline, "ramp.timeline"));
    rig.player->wrapMode = mode;
    return rig;
}

TEST(TimelinePlayer, TracksWriteFieldsAndParametersAtTheTime) {
    World world;
    Rig rig = makeRig(world, TimelineWrapMode::Hold);
    // Assigning a timeline does not start it; play has to be called.
    EXPECT_FALSE(rig.player->playing());
    rig.player->play();
    world.step(20);
    EXPECT_NEAR(rig.player->time(), 0.4, 1e-5);
    EXPECT_NEAR(rig.aim->weight, 0.4f, 1e-4f);
    // Integer keys step instead of blending: 3 is set at 0.3 s and holds until 0.6 s. At 0.4 s the
    // value is 3, and 15 frames later, at 0.7 s, it is 0 again.
    EXPECT_EQ(rig.animator->getInteger("Action"), 3);
    world.step(15);
    EXPECT_EQ(rig.animator->getInteger("Action"), 0);
    // Setting the time writes at once, playing or not.
    rig.player->pause();
    rig.player->setTime(0.25);
    // No frame runs between setTime and this check, so the write must happen inside the call.
    EXPECT_NEAR(rig.aim->weight, 0.25f, 1e-4f);
}

TEST(TimelinePlayer, WrapModesAtTheEnd) {
    struct Case {
        TimelineWrapMode mode;
        double time;
        bool playing;
        float weight;
    } cases[] = {
        {TimelineWrapMode::Hold, 1.0, true, 1.0f},
        {TimelineWrapMode::Loop, 0.3, true, 0.3f},
        {TimelineWrapMode::None, 0.0, false, 1.0f},
    };
    // 65 frames are 1.3 s on a one-second timeline. Hold stays at 1.0 and still counts as playing,
    // and Loop wraps to 0.3. None stops and rewinds to 0 but leaves the weight at its end value of
    // 1, so the rewind itself must not write the tracks.
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        World world;
        Rig rig = makeRig(world, c.mode);
        rig.player->play();
        world.step(65);
        EXPECT_NEAR(rig.player->time(), c.time, 1e-3);
        EXPECT_EQ(rig.player->playing(), c.playing);
        EXPECT_NEAR(rig.aim->weight, c.weight, 1e-3f);
        rig.player->stop();
        EXPECT_EQ(rig.player->time(), 0.0);
        EXPECT_FALSE(rig.player->playing());
    }
}

// A lies on the x axis and B on the z axis at equal distance, so the forward direction tells
// directly which source counts. Each change takes effect on the next frame.
TEST(AimConstraint, AimsAtTheWeightedSourcesAndBlendsByWeight) {
    World world;
    Entity& pointer = world.entity("Pointer");
    Entity& a = world.entity("A");
    Entity& b = world.entity("B");
    a.transform().setPosition({4, 0, 0});
    b.transform().setPosition({0, 0, 4});
    auto& aim = pointer.addComponent<AimConstraint>();
    aim.addSource({Ref<Entity>(&a), 1});
    aim.addSource({Ref<Entity>(&b), 0});
    world.step(1);
    expectNear(pointer.transform().forward(), {1, 0, 0});

    // Equal weights: the middle of the two.
    aim.setSource(1, {Ref<Entity>(&b), 1});
    world.step(1);
    expectNear(pointer.transform().forward(), Vector3{1, 0, 1}.normalized());

    // A gone source no longer counts; a weight of 0 leaves the entity alone.
    world.engine().destroy(a);
    world.step(1);
    expectNear(pointer.transform().forward(), {0, 0, 1});
    // This is the constraint's own weight, not that of a source. B alone would turn the pointer to
    // 0 degrees, so the 45 degrees set here survive only if the constraint writes nothing.
    aim.weight = 0;
    pointer.transform().setEulerAngles({0, 45, 0});
    world.step(1);
    expectNear(pointer.transform().eulerAngles(), {0, 45, 0});
}

}  // namespace
}  // namespace sanctuary::test
