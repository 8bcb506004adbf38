#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/PhysicsHelpers.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// A trigger volume "zone" (2 units wide at the origin) that logs its callbacks.
struct TriggerWorld {
    World w;
    std::vector<std::string> log;
    BoxCollider& zone = addBox(w, "zone", {0, 0, 0}, {2, 2, 2}, true);
    TriggerWorld() { zone.entity().addComponent<TriggerLog>(&log); }

    // The lines logged by the next `steps` physics steps.
    std::vector<std::string> steps(int steps = 1) {
        log.clear();
        w.step(steps);
        return log;
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(PhysicsTriggers, EnterStayExitOncePerStepAsABodyPassesThrough) {
    TriggerWorld t;
    // 0.5 units per step along x through the zone's [-1, 1]. Contacts are found at
    // the start of a step, so a step reports where the ball stood when it began.
    Rigidbody& ball = addBall(t.w, "ball", {-1.6f, 0, 0}, 0.25f, false);
    ball.setVelocity({25, 0, 0});
    EXPECT_EQ(t.steps(), Lines{});                                       // at -1.6
    EXPECT_EQ(t.steps(), (Lines{"zone.enter:ball", "zone.stay:ball"}));  // at -1.1, touching
    EXPECT_EQ(t.steps(4), (Lines(4, "zone.stay:ball")));                 // -0.6 .. 0.9
    EXPECT_EQ(t.steps(), (Lines{"zone.exit:ball"}));                     // at 1.4
    EXPECT_EQ(t.steps(3), Lines{});
}

TEST(PhysicsTriggers, BothEntitiesHearItAndStaysComeBeforeExits) {
    TriggerWorld t;
    Rigidbody& a = addBall(t.w, "a", {0, 0, 0}, 0.25f, false);
    Rigidbody& b = addBall(t.w, "b", {0.6f, 0, 0}, 0.25f, false);
    a.entity().addComponent<TriggerLog>(&t.log);
    EXPECT_EQ(t.steps(), (Lines{"zone.enter:a", "a.enter:zone", "zone.enter:b", "zone.stay:a", "a.stay:zone",
                                "zone.stay:b"}));
    // One leaves: the one still inside stays in the same step before the other's exit.
    b.setPosition({10, 0, 0});
    EXPECT_EQ(t.steps(), (Lines{"zone.stay:a", "a.stay:zone", "zone.exit:b"}));
}

TEST(PhysicsTriggers, OnlyPairsWithARigidBodyOnLayersThatTouch) {
    TriggerWorld t;
    PhysicsWorld& physics = t.w.engine().physics();
    physics.layers().ignoreCollision(0, 8);
    physics.layers().ignoreCollision(0, 9);
    addBox(t.w, "static", {0.5f, 0, 0});  // no body: never reported
    Rigidbody& still = addBall(t.w, "still", {-0.5f, 0, 0}, 0.25f, false);
    still.setKinematic(true);  // a kinematic body counts
    Rigidbody& fenced = addBall(t.w, "fenced", {0, 0.5f, 0}, 0.25f, false);
    fenced.entity().setLayer(8);
    EXPECT_EQ(t.steps(), (Lines{"zone.enter:still", "zone.stay:still"}));
    // Letting the layers touch again brings the fenced body in at the next step.
    physics.layers().ignoreCollision(0, 8, false);
    EXPECT_EQ(t.steps(), (Lines{"zone.enter:fenced", "zone.stay:still", "zone.stay:fenced"}));
    // Moving it to a layer that does not touch the zone's ends the pair.
    fenced.entity().setLayer(9);
    EXPECT_EQ(t.steps(), (Lines{"zone.stay:still", "zone.exit:fenced"}));
}

TEST(PhysicsTriggers, CollidersThatVanishInsideLeaveOnce) {
    TriggerWorld t;
    Rigidbody& a = addBall(t.w, "a", {0, 0, 0}, 0.25f, false);
    Rigidbody& b = addBall(t.w, "b", {0.6f, 0, 0}, 0.25f, false);
    Rigidbody& c = addBall(t.w, "c", {-0.6f, 0, 0}, 0.25f, false);
    a.entity().addComponent<TriggerLog>(&t.log);
    b.entity().addComponent<TriggerLog>(&t.log);
    t.steps();

    struct Case {
        const char* what;
        std::function<void()> vanish;
        Lines atOnce;
    };
    // Disabled: both sides hear the exit. Deactivated or destroyed: only the zone does.
    const Case cases[] = {
        {"collider disabled", [&] { a.entity().getComponent<Collider>()->setEnabled(false); },
         {"zone.exit:a", "a.exit:zone"}},
        {"entity deactivated", [&] { b.entity().setActive(false); }, {"zone.exit:b"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        t.log.clear();
        k.vanish();
        EXPECT_EQ(t.log, k.atOnce);
    }
    EXPECT_EQ(t.steps(), (Lines{"zone.stay:c"}));
    // Destroyed: the exit comes when the collider is taken down at the end of the frame.
    t.log.clear();
    t.w.engine().destroy(c.entity());
    EXPECT_EQ(t.log, Lines{});
    t.w.engine().flushDestroyed();
    EXPECT_EQ(t.log, (Lines{"zone.exit:c"}));
    EXPECT_EQ(t.steps(2), Lines{});
    // Coming back inside is a new entry.
    b.entity().setActive(true);
    EXPECT_EQ(t.steps(), (Lines{"zone.enter:b", "b.enter:zone", "zone.stay:b", "b.stay:zone"}));
}

namespace {

// Destroys `victim` the first time it hears of it inside the trigger.
class DestroyOnEnter : public Behaviour {
    SANCTUARY_COMPONENT(DestroyOnEnter)
public:
    std::string victim;
    void onTriggerEnter(Collider& other) override {
        if (other.entity().name() == victim) runtime().destroy(other.entity());
    }
};

}  // namespace

TEST(PhysicsTriggers, AColliderDestroyedByAHandlerLeavesInThatStep) {
    TriggerWorld t;
    t.zone.entity().addComponent<DestroyOnEnter>().victim = "doomed";
    addBall(t.w, "doomed", {0, 0, 0}, 0.25f, false);
    addBall(t.w, "other", {0.6f, 0, 0}, 0.25f, false);
    // The zone's log hears the entry (it comes first), then the handler destroys the
    // body: its stay never comes and its exit follows within the same step.
    EXPECT_EQ(t.steps(), (Lines{"zone.enter:doomed", "zone.exit:doomed", "zone.enter:other", "zone.stay:other"}));
    EXPECT_EQ(t.steps(), (Lines{"zone.stay:other"}));
}

TEST(PhysicsTriggers, TriggerCarriedByABodyNoticesStaticColliders) {
    World w;
    std::vector<std::string> log;
    addBox(w, "pillar", {3, 0, 0});
    Entity& carrier = w.entity("carrier");
    auto& body = carrier.addComponent<Rigidbody>();
    body.setUseGravity(false);
    Entity& sensor = w.entity("sensor", &carrier);
    auto& volume = sensor.addComponent<SphereCollider>();
    volume.setTrigger(true);
    sensor.addComponent<TriggerLog>(&log);
    EXPECT_EQ(volume.attachedRigidbody(), &body);
    w.step();
    EXPECT_TRUE(log.empty());
    // The sensor follows its body's entity onto the pillar: 1.5 units per step,
    // the pillar's face at 2.5, so the step that starts at 3 finds them touching.
    body.setVelocity({75, 0, 0});
    w.step(2);
    EXPECT_TRUE(log.empty());
    w.step();
    EXPECT_EQ(log, (Lines{"sensor.enter:pillar", "sensor.stay:pillar"}));
}

TEST(PhysicsTriggers, DisabledBehavioursHearNothing) {
    TriggerWorld t;
    t.zone.entity().getComponent<TriggerLog>()->setEnabled(false);
    addBall(t.w, "ball", {0, 0, 0}, 0.25f, false);
    EXPECT_EQ(t.steps(2), Lines{});
    t.zone.entity().getComponent<TriggerLog>()->setEnabled(true);
    // The pair began while nobody listened: from now on only its stays are heard.
    EXPECT_EQ(t.steps(), (Lines{"zone.stay:ball"}));
}
