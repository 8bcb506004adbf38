// Hooks that change the tree they are called from: the walk goes on over what
// was there when it began, skips what was destroyed or moved away meanwhile, and
// never reads freed memory (these tests also run under the address sanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/Fields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneManager.h"
#include "support/PhysicsHelpers.h"
#include "support/Recorder.h"
#include "support/World.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// Runs the given action in one of its hooks.
class OnHook : public Behaviour {
    SANCTUARY_COMPONENT(OnHook)
public:
    std::function<void(OnHook&)> enable, disable, destroy, triggerEnter;
    void onEnable() override { run(enable); }
    void onDisable() override { run(disable); }
    void onDestroy() override { run(destroy); }
    void onTriggerEnter(Collider&) override { run(triggerEnter); }

private:
    void run(const std::function<void(OnHook&)>& action) {
        if (action) action(*this);
    }
};

// A behaviour that moves its entity under `target` when it is enabled (for scene files).
class MoveUnder : public Behaviour {
    SANCTUARY_COMPONENT(MoveUnder)
public:
    Ref<Entity> target;
    void describe(Fields& f) override { f.field("target", target); }
    void onEnable() override {
        if (Entity* t = target.get()) entity().setParent(t);
    }
};

// A behaviour without hooks of its own, to see who is live.
class Probe : public Behaviour {
    SANCTUARY_COMPONENT(Probe)
};

EngineOptions withTestTypes() {
    EngineOptions o;
    o.registerTypes = [](ComponentRegistry& registry) {
        registry.add<MoveUnder>();
        registry.add<Probe>();
    };
    return o;
}

}  // namespace

TEST(TreeChanges, ComponentsAddedInDisableOrDestroyHooks) {
    // Enough components to make the entity's list grow while it is walked.
    enum class Hook { Disable, Destroy };
    for (Hook hook : {Hook::Disable, Hook::Destroy}) {
        SCOPED_TRACE(hook == Hook::Disable ? "onDisable" : "onDestroy");
        std::vector<std::string> calls;
        World w;
        Entity& dying = w.entity("dying");
        Entity& bystander = w.entity("bystander");
        auto& adder = dying.addComponent<OnHook>();
        auto addMany = [&](OnHook& self) {
            for (int i = 0; i < 40; ++i) self.entity().addComponent<Probe>();
            bystander.addComponent<Recorder>(&calls, "late");
        };
        (hook == Hook::Disable ? adder.disable : adder.destroy) = addMany;
        dying.addComponent<Recorder>(&calls, "after");
        w.step();
        calls.clear();

        w.engine().destroy(dying);
        w.step();
        // The recorder beside the adder still gets its hooks; the one added to
        // the living bystander goes live; nothing added to the dying entity runs.
        const std::vector<std::string> expected =
            hook == Hook::Disable
                ? std::vector<std::string>{"late.create", "late.enable", "after.disable", "after.destroy"}
                : std::vector<std::string>{"after.disable", "late.create", "late.enable", "after.destroy"};
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(w.engine().find("dying"), nullptr);
        w.step();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "late.update"), calls.end());
    }

    // A single destroyed component whose disable hook adds to its own living entity.
    std::vector<std::string> calls;
    World w;
    Entity& e = w.entity("e");
    auto& adder = e.addComponent<OnHook>();
    adder.disable = [&](OnHook& self) {
        for (int i = 0; i < 40; ++i) self.entity().addComponent<Probe>();
        self.entity().addComponent<Recorder>(&calls, "added");
    };
    w.step();
    w.engine().destroy(adder);
    w.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"added.create", "added.enable"}));
    EXPECT_EQ(e.getComponent<OnHook>(), nullptr);
    EXPECT_EQ(e.getComponents<Probe>().size(), 40u);
}

TEST(TreeChanges, AChildMovedAwayInItsEnableHookLeavesItsSiblingsActive) {
    World w;
    Entity& parent = w.entity("parent");
    parent.setActive(false);
    Entity& elsewhere = w.entity("elsewhere");
    Entity& first = w.entity("first", &parent);
    Entity& second = w.entity("second", &parent);
    Entity& third = w.entity("third", &parent);
    first.addComponent<OnHook>().enable = [&](OnHook& self) { self.entity().setParent(&elsewhere); };
    auto& secondProbe = second.addComponent<Probe>();
    auto& thirdProbe = third.addComponent<Probe>();

    parent.setActive(true);
    EXPECT_EQ(first.parent(), &elsewhere);
    EXPECT_TRUE(first.activeInHierarchy());
    // The child after the one that moved is not skipped.
    EXPECT_TRUE(second.activeInHierarchy());
    EXPECT_TRUE(secondProbe.isActiveAndEnabled());
    EXPECT_TRUE(third.activeInHierarchy());
    EXPECT_TRUE(thirdProbe.isActiveAndEnabled());
    EXPECT_EQ(parent.childCount(), 2);
}

TEST(TreeChanges, ARootMovedAwayWhileItsSceneLoadsLeavesTheNextRootActive) {
    World w(0.02f, withTestTypes());
    const char* scene = R"({"entities": [
        {"name": "Holder"},
        {"name": "Mover", "components": [{"type": "MoveUnder", "fields": {"target": "Holder"}}]},
        {"name": "Next", "components": [{"type": "Probe"}]}
    ]})";
    Scene* loaded = w.engine().scenes().loadSceneText(scene, "movers", -1, LoadSceneMode::Additive);
    ASSERT_NE(loaded, nullptr);
    Entity* next = w.engine().find("Next");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->getComponent<Probe>()->isActiveAndEnabled());
    EXPECT_EQ(w.engine().find("Holder")->find("Mover"), w.engine().find("Mover"));
    EXPECT_EQ(loaded->rootCount(), 2);
}

TEST(TreeChanges, ASiblingDestroyedInAHookIsSkippedAndFreedAtTheEnd) {
    // While the parent is activated: the destroyed sibling never goes live.
    {
        std::vector<std::string> calls;
        World w;
        Entity& parent = w.entity("parent");
        parent.setActive(false);
        Entity& first = w.entity("first", &parent);
        Entity& second = w.entity("second", &parent);
        Entity& third = w.entity("third", &parent);
        first.addComponent<OnHook>().enable = [&](OnHook&) { w.engine().destroy(second); };
        second.addComponent<Recorder>(&calls, "second");
        third.addComponent<Recorder>(&calls, "third");
        parent.setActive(true);
        EXPECT_EQ(calls, (std::vector<std::string>{"third.create", "third.enable"}));
        w.step();
        EXPECT_EQ(parent.childCount(), 2);
        EXPECT_EQ(&parent.child(1), &third);
    }
    // While the parent is destroyed and its hooks run: a sibling outside the
    // dying subtree destroyed from a destroy hook goes in the same frame.
    {
        std::vector<std::string> calls;
        World w;
        Entity& root = w.entity("root");
        Entity& doomed = w.entity("doomed", &root);
        Entity& sibling = w.entity("sibling", &root);
        Entity& keeper = w.entity("keeper", &root);
        doomed.addComponent<OnHook>().destroy = [&](OnHook&) { w.engine().destroy(sibling); };
        sibling.addComponent<Recorder>(&calls, "sibling");
        keeper.addComponent<Recorder>(&calls, "keeper");
        w.step();
        calls.clear();
        w.engine().destroy(doomed);
        w.step();
        // The frame's hooks as usual, then the sibling's end in the same flush.
        EXPECT_EQ(calls, (std::vector<std::string>{"sibling.fixed", "keeper.fixed", "sibling.update", "keeper.update",
                                                   "sibling.late", "keeper.late", "sibling.disable",
                                                   "sibling.destroy"}));
        ASSERT_EQ(root.childCount(), 1);
        EXPECT_EQ(&root.child(0), &keeper);
    }
    // While a parent is deactivated: a child's disable hook destroys its next sibling.
    {
        std::vector<std::string> calls;
        World w;
        Entity& parent = w.entity("parent");
        Entity& first = w.entity("first", &parent);
        Entity& second = w.entity("second", &parent);
        first.addComponent<OnHook>().disable = [&](OnHook&) { w.engine().destroy(second); };
        second.addComponent<Recorder>(&calls, "second");
        w.step();
        calls.clear();
        parent.setActive(false);
        // Destroyed before its turn: its disable waits for the end of the frame.
        EXPECT_TRUE(calls.empty());
        w.step();
        EXPECT_EQ(calls, (std::vector<std::string>{"second.disable", "second.destroy"}));
        EXPECT_EQ(parent.childCount(), 1);
    }
}

TEST(TreeChanges, AnEntityActivatedFromATriggerCallbackStartsBeforeItHearsTriggers) {
    std::vector<std::string> calls;
    std::vector<std::string> triggers;
    // Frames of two physics steps: the entity goes live inside the first.
    World w(0.04f);
    auto& volume = addBox(w, "Volume", {0, 0, 0}, {2, 2, 2}, true);
    auto& opener = volume.entity().addComponent<OnHook>();
    Entity& hidden = w.entity("Hidden");
    hidden.transform().setPosition({0, 0, 0});
    hidden.setActive(false);
    auto& inner = hidden.addComponent<BoxCollider>();
    inner.setSize({2, 2, 2});
    inner.setTrigger(true);
    hidden.addComponent<Recorder>(&calls, "hidden");
    hidden.addComponent<TriggerLog>(&triggers);
    Entity& child = w.entity("Child", &hidden);
    child.addComponent<Recorder>(&calls, "child");
    opener.triggerEnter = [&](OnHook&) {
        calls.push_back("opened");
        hidden.setActive(true);
    };
    Rigidbody& ball = addBall(w, "Ball", {0, 10, 0}, 0.5f, false);
    w.step();
    calls.clear();

    ball.setPosition({0, 0, 0});
    w.step();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "opened");
    EXPECT_TRUE(hidden.activeInHierarchy());
    EXPECT_TRUE(child.activeInHierarchy());
    // Went live inside the step: no trigger callback before its first-frame hook.
    EXPECT_TRUE(triggers.empty());
    w.step();
    EXPECT_FALSE(triggers.empty());
    const auto start = std::find(calls.begin(), calls.end(), "hidden.start");
    const auto fixed = std::find(calls.begin(), calls.end(), "hidden.fixed");
    ASSERT_NE(start, calls.end());
    EXPECT_LT(start, fixed);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "child.start"), calls.end());
}
