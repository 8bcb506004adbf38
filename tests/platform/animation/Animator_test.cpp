/*
 * Runs Animator against small controllers written inline as JSON and checks states, poses,
 * parameters and root motion after a known number of frames. World steps 0.02 s at a time, so
 * frame counts stand for exact times: 25 steps are 0.5 s. Tests mostly attach a controller through
 * animatorWith, step the world, then read the animator or the transforms it writes. Those that
 * count on RecordingBehaviour or RootTaker register them with the world before attaching the
 * controller that names them. The recording sink is shared per thread, so the test that sets it
 * also clears it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/animation/AimConstraint.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/Entity.h"
#include "platform/animation/AnimationFixture.h"
#include "support/ExpectNear.h"

namespace sanctuary::test {
namespace {

// Two states without clips (one second each); A leaves for B at half its time.
const char* exitTimeController = R"({
  "parameters": [{"name": "Go", "type": "bool"}, {"name": "Jump", "type": "trigger"},
                 {"name": "Speed", "type": "float", "default": 0.5}],
  "layers": [{"name": "Base", "states": [
    {"name": "A", "length": 1, "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": "A"}}],
     "transitions": [{"to": "B", "hasExitTime": true, "exitTime": 0.5, "duration": 0}]},
    {"name": "B", "length": 1, "loop": true,
     "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": "B"}}],
     "transitions": [{"to": "C", "conditions": [{"parameter": "Go"}], "hasExitTime": true, "exitTime": 0.75,
                      "duration": 0},
                     {"to": "A", "conditions": [{"parameter": "Jump"}], "duration": 0}]},
    {"name": "C", "length": 1}]}]
})";

// A is one second long with an exit time of 0.5, so it must still play after 24 frames (0.48 s)
// and be gone after 26 (0.52 s). Its transition has a duration of 0, which makes the switch
// complete within a single frame.
TEST(Animator, ExitTimeLeavesAtTheNormalizedTimeAndCallsExitBeforeEnter) {
    World world;
    registerTestBehaviours(world);
    std::vector<std::string> calls;
    RecordingBehaviour::sink() = &calls;
    auto& animator = animatorWith(world, world.entity("Npc"), exitTimeController);

    world.step(24);  // 0.48 s into A
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("A"));
    world.step(2);
    // isName takes the bare state name as well as the name prefixed with its layer; both forms are
    // used in this test.
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("Base.B"));
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "enter A");
    // The frame of the switch: A's exit, then B's enter, no update of either.
    auto exit = std::find(calls.begin(), calls.end(), "exit A");
    ASSERT_NE(exit, calls.end());
    EXPECT_EQ(*(exit + 1), "enter B");
    // Frame 1 brings only the enter, frames 2 to 24 bring one update each, and frame 25 reaches
    // 0.50 and switches, which gives 23 updates.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "update A"), 23);
    // The sink outlives this test, while calls does not. Being declared after world, calls is also
    // destroyed before it, so the pointer has to be null by the end of the scope.
    RecordingBehaviour::sink() = nullptr;
}

// B's transition to C needs both Go and the 0.75 mark. Raising Go after the mark shows that an
// exit time in a looping state is a moment to be crossed, not a threshold that stays satisfied for
// the rest of the cycle.
TEST(Animator, ALoopingStateOffersItsExitTimeOncePerCycle) {
    World world;
    registerTestBehaviours(world);
    auto& animator = animatorWith(world, world.entity("Npc"), exitTimeController);
    world.step(26);  // into B (looping)
    ASSERT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("B"));
    // Go is raised after B's 0.75 mark of its first cycle: the switch waits for the next cycle.
    world.step(40);
    // B starts at frame 25, so 66 frames in all put it at about 0.82. The mark of the next cycle,
    // 1.75, is then some 47 frames away: the 5 frames below fall short of it and the 50 after them
    // pass it.
    float before = animator.getCurrentAnimatorStateInfo(0).normalizedTime;
    ASSERT_GT(before, 0.75f);
    animator.setBool("Go", true);
    world.step(5);
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("B"));
    world.stepSeconds(1.0);
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("C"));
}

// Jump leads from B back to A without an exit time, so one frame is enough to take it. Reading the
// trigger through getBool afterwards shows that the transition cleared it; left set, it would fire
// again the next time B plays.
TEST(Animator, TriggersAreConsumedByTheTransitionThatTestsThem) {
    World world;
    registerTestBehaviours(world);
    auto& animator = animatorWith(world, world.entity("Npc"), exitTimeController);
    world.step(26);
    animator.setTrigger("Jump");
    world.step(1);
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("A"));
    EXPECT_FALSE(animator.getBool("Jump"));
}

TEST(Animator, PlayRebindAndDefaults) {
    World world;
    registerTestBehaviours(world);
    auto& animator = animatorWith(world, world.entity("Npc"), exitTimeController);
    // The default from the JSON is readable before the first frame has run.
    EXPECT_FLOAT_EQ(animator.getFloat("Speed"), 0.5f);
    animator.setFloat("Speed", 3);
    animator.setBool("Go", true);

    // An unknown state is refused through the return value, and the valid play that follows still
    // works.
    EXPECT_FALSE(animator.play("Missing"));
    ASSERT_TRUE(animator.play("Base.C", 0, 0.25f));
    world.step(1);
    AnimatorStateInfo c = animator.getCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(c.isName("C"));
    // Play started C at a normalized time of 0.25, and one frame adds 0.02 s of its one-second
    // length: 0.25 + 0.02 = 0.27.
    EXPECT_NEAR(c.normalizedTime, 0.27f, 1e-4f);

    // A rebind goes back to the entry state with every parameter at its default.
    animator.rebind();
    // The parameters are back as soon as rebind returns; the entry state is checked only after the
    // next frame.
    EXPECT_FLOAT_EQ(animator.getFloat("Speed"), 0.5f);
    EXPECT_FALSE(animator.getBool("Go"));
    world.step(1);
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("A"));
}

// The animator has no controller here, so Forward is written and read without being declared. The
// world is not stepped either: the dt passed to setFloat is the only clock, and each call moves
// the value by one frame's share.
TEST(Animator, DampedFloatApproachesItsTargetWithoutOvershoot) {
    World world;
    auto& animator = world.entity("Npc").addComponent<Animator>();
    const float dt = 0.02f;
    float previous = 0;
    float atDampTime = 0;
    for (int frame = 1; frame <= 100; ++frame) {
        animator.setFloat("Forward", 1.0f, 0.3f, dt);
        float v = animator.getFloat("Forward");
        EXPECT_GE(v, previous);
        EXPECT_LE(v, 1.0f);
        previous = v;
        // Frame 15 is 15 * 0.02 = 0.3 s, exactly one damping time. The whole loop covers 2 s,
        // between six and seven damping times, which is why the last value must be within 0.01 of
        // the target.
        if (frame == 15) atDampTime = v;
    }
    // Part of the way after the damping time, there after a few of them.
    EXPECT_GT(atDampTime, 0.3f);
    EXPECT_LT(atDampTime, 0.95f);
    EXPECT_NEAR(previous, 1.0f, 0.01f);
    // A damping time of 0 writes at once.
    animator.setFloat("Forward", -2.0f, 0.0f, dt);
    EXPECT_FLOAT_EQ(animator.getFloat("Forward"), -2.0f);
}

// A child bone moved by two clips; the second layer masks to the other bone.
const char* poseController = R"({
  "parameters": [{"name": "Go", "type": "bool"}, {"name": "Lean", "type": "float"}],
  "layers": [
    {"name": "Base", "states": [
      {"name": "Left", "clip": {"name": "left", "loop": true, "length": 1,
         "curves": [{"path": "Bone", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 0, 0]]},
                    {"path": "", "property": "parameter", "parameter": "Lean", "keys": [[0, 0], [1, 1]]}]},
       "transitions": [{"to": "Right", "conditions": [{"parameter": "Go"}], "duration": 0.2}]},
      {"name": "Right", "clip": {"name": "right", "loop": true, "length": 1,
         "curves": [{"path": "Bone", "property": "position", "keys": [[0, 2, 0, 0], [1, 2, 0, 0]]}]}}]},
    {"name": "Arms", "weight": 0, "mask": ["Arm"], "states": [
      {"name": "Raise", "clip": {"name": "raise", "loop": true, "length": 1,
         "curves": [{"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 90], [1, 0, 0, 90]]},
                    {"path": "Bone", "property": "position", "keys": [[0, 9, 9, 9], [1, 9, 9, 9]]}]}}]}]
})";

// Left holds Bone at x = 0 and Right holds it at x = 2, so the bone's x shows how far the blend
// has come. The 0.2 s transition lasts 10 frames.
TEST(Animator, TransitionsBlendPosesAndLayersWriteInsideTheirMask) {
    World world;
    Entity& npc = world.entity("Npc");
    Entity& bone = world.entity("Bone", &npc);
    Entity& arm = world.entity("Arm", &npc);
    auto& animator = animatorWith(world, npc, poseController);
    world.step(1);
    expectNear(bone.transform().localPosition(), {0, 0, 0});
    // A float curve drives its parameter.
    EXPECT_NEAR(animator.getFloat("Lean"), 0.02f, 1e-4f);

    // Lean is checked before this point because only Left has a curve for it: rising from 0 to 1
    // over a second, it stands at 0.02 after one frame.
    animator.setBool("Go", true);
    world.step(1);  // the blend starts
    EXPECT_TRUE(animator.isInTransition(0));
    EXPECT_TRUE(animator.getNextAnimatorStateInfo(0).isName("Right"));
    world.step(5);  // halfway through the 0.2 s blend
    // Halfway between 0 and 2 is 1; the tolerance of 0.05 leaves room for a fraction of a frame in
    // where the blend starts.
    EXPECT_NEAR(bone.transform().localPosition().x, 1.0f, 0.05f);
    world.step(6);
    EXPECT_FALSE(animator.isInTransition(0));
    expectNear(bone.transform().localPosition(), {2, 0, 0});

    // Layer 1 at weight 0 writes nothing; at weight 1 it turns the arm only.
    expectNear(arm.transform().localEulerAngles(), {0, 0, 0});
    animator.setLayerWeight(1, 1);
    world.step(1);
    EXPECT_NEAR(arm.transform().localEulerAngles().z, 90.0f, 0.01f);
    // Raise also has a curve that puts Bone at (9, 9, 9). The mask lists only Arm, so the bone
    // staying at x = 2 with the layer at full weight proves that the curve was filtered out.
    expectNear(bone.transform().localPosition(), {2, 0, 0});
    EXPECT_FLOAT_EQ(animator.getLayerWeight(1), 1.0f);
    EXPECT_EQ(animator.getLayerIndex("Arms"), 1);
}

// Walks one unit forward per second by root motion.
const char* rootController = R"({
  "layers": [{"name": "Base", "states": [
    {"name": "Walk", "behaviours": [], "clip": {"name": "walk", "loop": true, "rootMotion": true, "length": 1,
       "curves": [{"path": "", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 0, 1]]}]}},
    {"name": "Taken", "behaviours": [{"type": "RootTaker"}],
     "clip": {"name": "walk2", "loop": true, "rootMotion": true, "length": 1,
       "curves": [{"path": "", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 0, 1]]}]}}]}]
})";

// The clip walks along its local z axis. Turning the entity 90 degrees about y makes that world x,
// so the test also checks that root motion follows the entity's rotation.
TEST(Animator, RootMotionMovesTheEntityUnlessABehaviourTakesIt) {
    World world;
    registerTestBehaviours(world);
    Entity& npc = world.entity("Npc");
    npc.transform().setEulerAngles({0, 90, 0});
    auto& animator = animatorWith(world, npc, rootController);
    world.stepSeconds(2.5);  // across two cycle ends
    // The clip's position falls from 1 back to 0 at the end of each cycle. Reaching 2.5 after 2.5
    // s shows that those two wraps did not pull the entity back.
    expectNear(npc.transform().position(), {2.5f, 0, 0}, 0.03f);
    expectNear(animator.deltaPosition(), {0.02f, 0, 0}, 1e-3f);

    animator.play("Taken");
    world.step(1);
    // The position is taken after the first frame of Taken, so that the frame of the switch cannot
    // count as movement.
    Vector3 at = npc.transform().position();
    world.stepSeconds(1.0);
    expectNear(npc.transform().position(), at);
    auto takers = animator.getBehaviours<RootTaker>();
    ASSERT_EQ(takers.size(), 1u);
    // The displacement that no longer moves the entity arrives in RootTaker instead, in world
    // space: one second at one unit per second. The tolerance covers the extra frame stepped
    // before the position was taken.
    expectNear(takers[0]->total, {1.0f, 0, 0}, 0.05f);
}

// The override maps by clip name, not state name: "walk" is the clip of the state Walk. The clip
// walk2 is not in the map, so Taken keeps its own.
TEST(Animator, OverrideControllerReplacesClipsAndKeepsTheRest) {
    World world;
    auto& store = world.engine().assets();
    auto base = AnimatorController::parse(rootController, "base.controller", &store);
    auto slow = AnimationClip::parse(
        R"({"name": "slow", "loop": true, "rootMotion": true, "length": 2,
            "curves": [{"path": "", "property": "position", "keys": [[0, 0, 0, 0], [2, 0, 0, 1]]}]})",
        "slow.clip");
    // The override names its base and its clip by asset name, so both must be in the store before
    // it is parsed.
    store.put<AnimatorController>("base.controller", base);
    store.put<AnimationClip>("slow.clip", slow);
    auto over = AnimatorController::parse(
        R"({"baseController": "base.controller", "clips": {"walk": "slow.clip"}})", "over.controller", &store);
    ASSERT_EQ(over->layers[0].states.size(), 2u);
    EXPECT_FLOAT_EQ(over->layers[0].states[0].length, 2.0f);
    // The base keeps its length of 1, so the override must not edit the states it shares its
    // content with.
    EXPECT_FLOAT_EQ(base->layers[0].states[0].length, 1.0f);

    Entity& npc = world.entity("Npc");
    auto& animator = npc.addComponent<Animator>();
    animator.setRuntimeAnimatorController(Asset<AnimatorController>("over.controller", over));
    world.stepSeconds(1.0);
    // The slow clip covers one unit in 2 s, so one second gives 0.5. The entity is not turned,
    // which leaves the motion on z.
    expectNear(npc.transform().position(), {0, 0, 0.5f}, 0.03f);
}

// Each text breaks one rule, and the message must contain a fragment that points to it. The store
// is empty, so the clip reference in the "not found" case cannot resolve; the last case is broken
// JSON and must still name the file.
TEST(Animator, BadAssetsFailWithTheFileAndKey) {
    World world;
    auto& store = world.engine().assets();
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"layers": []})", "at least one layer"},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B", "duration": 0}]}]}]})", "names no state"},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})", "conditions or an exit time"},
        {R"({"parameters": [{"name": "P", "type": "float"}],
             "layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "P", "mode": "if"}]}]}]}]})",
         "greater, less"},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [{"property": "position", "keys": [[1, 0, 0, 0], [0.5, 1, 1, 1]]}]}}]}]})",
         "rising"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "missing.clip"}]}]})", "not found"},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "hasExitTime": true, "offset": 2}]}]}]})",
         "offset"},
        {"{", "test.controller"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            AnimatorController::parse(c.text, "test.controller", &store);
            // Reached only if parse returned normally, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// The entity is inactive before the animator is added, and the controller is assigned as a plain
// field, so nothing has bound it when play is called. Play can return true only if it binds the
// controller itself. Activation must then keep C: a restart would show A, which lasts 0.5 s.
TEST(Animator, PlayBeforeTheCreatedHookBindsTheControllerFirst) {
    World world;
    registerTestBehaviours(world);
    Entity& npc = world.entity("Npc");
    npc.setActive(false);
    auto& animator = npc.addComponent<Animator>();
    animator.controller = controllerFrom(world, exitTimeController);
    EXPECT_TRUE(animator.play("C"));
    npc.setActive(true);
    world.step(1);
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("C"));
}

// The curve finds its target by child path, component type and field name. The weight rises from 0
// to 1 in one second, so 25 frames (0.5 s) give 0.5.
TEST(Animator, FieldCurvesWriteComponentFields) {
    World world;
    Entity& npc = world.entity("Npc");
    auto& aim = world.entity("Head", &npc).addComponent<AimConstraint>();
    animatorWith(world, npc, R"({"layers": [{"states": [{"name": "A", "clip": {"length": 1,
        "curves": [{"path": "Head", "property": "field", "component": "AimConstraint", "field": "weight",
                    "keys": [[0, 0], [1, 1]]}]}}]}]})");
    world.step(25);
    EXPECT_NEAR(aim.weight, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace sanctuary::test
