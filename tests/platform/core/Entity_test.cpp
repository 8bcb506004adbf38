/*
 * Covers the entity tree and the component life cycle as seen from a running world. Tests build
 * small trees, change activation, parents or scenes, step the world by whole frames and then
 * compare. Recorder components append entries such as "a.update" to a shared list, so the order of
 * hooks can be checked as one sequence. Destruction takes two stages: an entity stops being found
 * at once, while its disable and destroy hooks wait for the end of the frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/Recorder.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::Recorder;
using sanctuary::test::World;

TEST(Transform, WorldPoseFollowsParentAndSetParentKeepsOrNot) {
    World w;
    Entity& parent = w.entity("parent");
    Entity& child = w.entity("child");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(Quaternion::euler(0, 90, 0));
    child.transform().setPosition({0, 0, 1});

    // With true the world position is kept and the local one is worked out from it; the call with
    // false further down does the opposite.
    child.setParent(&parent, true);
    EXPECT_NEAR(child.transform().position().z, 1, 1e-4);
    // Seen from a parent turned 90 degrees to the right, the world point lies behind and to its left.
    EXPECT_NEAR(child.transform().localPosition().x, -1, 1e-4);
    // The offset from the parent is (-10, 0, 1). The turned parent's right axis is world (0, 0,
    // -1) and its forward axis is world (1, 0, 0), so projecting on them gives x = -1 and z = -10.
    EXPECT_NEAR(child.transform().localPosition().z, -10, 1e-4);

    Entity& other = w.entity("other");
    other.transform().setLocalPosition({0, 0, 1});
    other.setParent(&parent, false);
    // The local offset (0, 0, 1) is kept, the parent's turn makes it (1, 0, 0), and the parent's x
    // of 10 is added.
    EXPECT_NEAR(other.transform().position().x, 11, 1e-4);
    EXPECT_EQ(parent.childCount(), 2);
    // Children keep the order in which they were attached, so the second one has index 1.
    EXPECT_EQ(&parent.child(1), &other);
    EXPECT_EQ(parent.find("other"), &other);
}

TEST(Entity, FindByNameAndTagSkipsInactiveAndDestroyed) {
    World w;
    Entity& a = w.entity("UI");
    a.setTag("Respawn");
    Entity& b = w.entity("hidden");
    b.setActive(false);
    EXPECT_EQ(w.engine().find("UI"), &a);
    EXPECT_EQ(w.engine().findWithTag("Respawn"), &a);
    EXPECT_EQ(w.engine().find("hidden"), nullptr);
    Ref<Entity> ref(a);
    w.engine().destroy(a);
    // References test empty at once, before the end of the frame.
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.engine().find("UI"), nullptr);
    // Lets the end of a frame pass, so the pending destruction is carried out while the world
    // still lives.
    w.step();
}

TEST(Entity, ComponentsOnSelfAncestorsAndDescendants) {
    std::vector<std::string> calls;  // outlives the world, whose teardown still records
    World w;
    Entity& root = w.entity("root");
    Entity& mid = w.entity("mid", &root);
    Entity& leaf = w.entity("leaf", &mid);
    auto& top = root.addComponent<Recorder>(&calls, "top");
    auto& low = leaf.addComponent<Recorder>(&calls, "low");
    // The upward search begins at the entity itself, so the leaf finds its own recorder, while the
    // middle entity has none and goes on to the root.
    EXPECT_EQ(leaf.getComponentInParent<Recorder>(), &low);
    EXPECT_EQ(mid.getComponentInParent<Recorder>(), &top);
    EXPECT_EQ(root.getComponentsInChildren<Recorder>().size(), 2u);
    mid.setActive(false);
    // The leaf is still active in its own right, but its parent is not, and that is enough to
    // leave it out unless inactive ones are asked for.
    EXPECT_EQ(root.getComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root.getComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(leaf.getComponentByTypeName("Recorder"), &low);
}

TEST(Lifecycle, OrderWithinFramesAndAcrossActivation) {
    std::vector<std::string> calls;  // outlives the world, whose teardown still records
    World w;
    Entity& e = w.entity("e");
    e.addComponent<Recorder>(&calls, "a");
    // Created and enabled run at once on an active entity; start waits for the next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.create", "a.enable"}));
    calls.clear();
    w.step();
    // The first-frame hook comes before the frame's physics step (0.02 s).
    EXPECT_EQ(calls, (std::vector<std::string>{"a.start", "a.fixed", "a.update", "a.late"}));
    calls.clear();
    w.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.fixed", "a.update", "a.late"}));
    calls.clear();
    e.setActive(false);
    e.setActive(true);
    w.step();
    // Switching off and on repeats disable and enable but neither create nor start, which run once
    // in a component's life.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.disable", "a.enable", "a.fixed", "a.update", "a.late"}));
    calls.clear();
    w.engine().destroy(e);
    w.step();
    // Destroyed: no more hooks this frame; disable and destroy at its end.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.disable", "a.destroy"}));
}

TEST(Lifecycle, InactiveEntityDefersCreationUntilActivated) {
    std::vector<std::string> calls;  // outlives the world, whose teardown still records
    World w;
    Entity& parent = w.entity("parent");
    parent.setActive(false);
    Entity& child = w.entity("child", &parent);
    auto& r = child.addComponent<Recorder>(&calls, "c");
    // Separates the two conditions: activating the parent is enough for create, but enable also
    // needs the component itself to be enabled.
    r.setEnabled(false);
    EXPECT_TRUE(calls.empty());
    parent.setActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.create"}));
    r.setEnabled(true);
    w.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"c.create", "c.enable", "c.start", "c.fixed", "c.update", "c.late"}));
}

namespace {
// Fails in every update, to show what an escaping exception does to the rest of the frame.
struct Thrower : Behaviour {
    SANCTUARY_COMPONENT(Thrower)
public:
    int updates = 0;
    void onUpdate() override {
        ++updates;
        throw std::runtime_error("broken step");
    }
};
}  // namespace

TEST(Lifecycle, ExceptionEndsOnlyThatStepAndIsLogged) {
    std::vector<std::string> calls;  // outlives the world, whose teardown still records
    World w;
    w.entity("a").addComponent<Thrower>();
    w.entity("b").addComponent<Recorder>(&calls, "b");
    w.step(2);
    // Two frames give two updates although the thrower, which was added first, threw in both.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "b.update"), 2);
    EXPECT_TRUE(w.log().contains("Exception in Thrower.onUpdate: broken step"));
}

TEST(Scenes, PersistentEntitySurvivesSingleLoad) {
    World w;
    Entity& keep = w.entity("keep");
    Entity& drop = w.entity("drop");
    w.engine().dontDestroyOnLoad(keep);
    // These can be tested after the load, when a plain reference to the dropped entity would
    // dangle.
    Ref<Entity> keepRef(keep), dropRef(drop);
    // No load mode is given, and the load replaces what was there: only the entity marked
    // beforehand is carried over.
    w.engine().scenes().loadSceneText(R"({"entities":[{"name":"fresh"}]})", "next", -1);
    w.step();
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(dropRef);
    EXPECT_NE(w.engine().find("fresh"), nullptr);
    EXPECT_EQ(w.engine().scenes().activeScene()->name(), "next");
}
