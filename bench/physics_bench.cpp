// Physics: ray casts through our API against Bullet's own ray test on the same
// world, and a physics step with trigger bookkeeping against the same step
// without triggers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/core/Entity.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletComparison.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneManager.h"

using namespace sanctuary;

namespace {

// Compares two pairs of physics work: ray casts into a static field of boxes, and steps of moving
// balls with or without trigger volumes. Both ray benchmarks share one BoxField and walk its rays
// in the same order, so they differ only in the call that casts the ray. The step benchmarks each
// build their own Crowd before timing and then steer and step it once per iteration. Fixed random
// seeds make the layouts repeat from run to run.
constexpr float rayLength = 400;

// 10,000 static boxes of mixed sizes on a 100 x 100 grid, 3 units apart, and
// 1024 rays from above the grid angled down into it.
struct BoxField {
    Engine engine;
    std::vector<Ray> rays;

    BoxField() {
        engine.scenes().createScene("Bench");
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0, 1);
        for (int i = 0; i < 100; ++i)
            for (int j = 0; j < 100; ++j) {
                Entity& e = engine.createEntity("box");
                e.transform().setPosition({i * 3.0f, unit(random) * 4, j * 3.0f});
                e.transform().setRotation(Quaternion::euler(0, unit(random) * 90, 0));
                // Widths run from 0.5 to 2.5 and heights from 0.5 to 6.5. Braced initialisers are
                // evaluated left to right, so the random draws keep their order; as plain function
                // arguments they could be drawn in any order.
                e.addComponent<BoxCollider>().setSize({0.5f + 2 * unit(random), 0.5f + 6 * unit(random), 0.5f + 2 * unit(random)});
            }
        for (int k = 0; k < 1024; ++k) {
            // Starts lie between 20 and 40 high. No box can reach above 10.5 (position up to 4,
            // height up to 6.5), so no ray begins inside one.
            Vector3 from{unit(random) * 300, 20 + unit(random) * 20, unit(random) * 300};
            // The vertical part lies between -0.3 and -1.3, so the direction is never zero and
            // always points down. Even the flattest, (1, -0.3, 1), falls 40 units within about 193
            // units of travel, well inside rayLength.
            Vector3 towards{unit(random) * 2 - 1, -0.3f - unit(random), unit(random) * 2 - 1};
            rays.emplace_back(from, towards);
        }
    }
};

BoxField& boxField() {
    // Built on first use and shared, so the cost of creating 10,000 entities is paid once and
    // outside both timed loops.
    static BoxField field;
    return field;
}

void raycastOurs(benchmark::State& state) {
    BoxField& field = boxField();
    PhysicsWorld& physics = field.engine.physics();
    size_t k = 0;
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        // The mask wraps the index because there are 1024 rays, a power of two: k = 1024 gives ray
        // 0 again. Another number of rays needs another way to wrap. Summing the hits keeps the
        // result in use.
        hits += physics.raycast(field.rays[k++ & 1023], hit, rayLength) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    benchmark::DoNotOptimize(hits);
    state.SetLabel("<=1.25x");
}
BENCHMARK(raycastOurs)->Name("raycast_10k_static_boxes/ours");

void raycastBaseline(benchmark::State& state) {
    BoxField& field = boxField();
    PhysicsWorld& physics = field.engine.physics();
    size_t k = 0;
    float total = 0;
    for (auto _ : state) {
        // Takes the same ray from the same world as raycastOurs but gets back only a distance,
        // with no RaycastHit to fill.
        float distance = bulletClosestRayDistance(physics, field.rays[k++ & 1023], rayLength);
        benchmark::DoNotOptimize(distance);
        total += distance;
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(raycastBaseline)->Name("raycast_10k_static_boxes/baseline");

// Counts the callbacks it receives, as a cheap stand-in for app handlers.
class TriggerCounter : public Behaviour {
    SANCTUARY_COMPONENT(TriggerCounter)
public:
    long calls = 0;
    // All three kinds of event do the same tiny work, so the step's figure reflects finding and
    // delivering them rather than handling them.
    void onTriggerEnter(Collider&) override { ++calls; }
    void onTriggerStay(Collider&) override { ++calls; }
    void onTriggerExit(Collider&) override { ++calls; }
};

// 200 weightless balls that each run a circle of radius 6 across a 100 x 100
// area, optionally with 1,000 trigger boxes scattered over it.
struct Crowd {
    Engine engine;
    std::vector<Rigidbody*> bodies;
    std::vector<float> phases;
    double time = 0;

    explicit Crowd(bool triggers) {
        engine.scenes().createScene("Bench");
        std::mt19937 random(11);
        std::uniform_real_distribution<float> unit(0, 1);
        if (triggers)
            for (int i = 0; i < 1000; ++i) {
                Entity& e = engine.createEntity("volume");
                e.transform().setPosition({unit(random) * 100, 0.5f, unit(random) * 100});
                auto& box = e.addComponent<BoxCollider>();
                // Volumes are 1 to 4 wide and deep and sit at the same height as the balls, so
                // balls pass through them.
                box.setSize({1 + 3 * unit(random), 2, 1 + 3 * unit(random)});
                box.setTrigger(true);
                e.addComponent<TriggerCounter>();
            }
        for (int i = 0; i < 200; ++i) {
            Entity& e = engine.createEntity("ball");
            e.transform().setPosition({unit(random) * 100, 0.5f, unit(random) * 100});
            e.addComponent<SphereCollider>().setRadius(0.5f);
            auto& body = e.addComponent<Rigidbody>();
            // Without gravity, and with a vertical velocity of 0 set in each step, the balls stay
            // at the height of the volumes.
            body.setUseGravity(false);
            bodies.push_back(&body);
            // A start angle anywhere in a full turn keeps the balls from all moving in the same
            // direction.
            phases.push_back(unit(random) * 6.2831853f);
        }
    }

    void step() {
        // Kept as a double and narrowed only when used, so that many small additions lose little
        // precision. The increment has to match the length passed to the physics step.
        time += 0.02;
        for (size_t i = 0; i < bodies.size(); ++i) {
            float a = static_cast<float>(time) + phases[i];
            // The heading turns by 1 radian per unit of time at speed 6, which gives a circle of
            // radius 6 / 1 = 6. Setting it anew in each step also undoes what collisions did to
            // the velocity.
            bodies[i]->setVelocity({6 * std::cos(a), 0, 6 * std::sin(a)});
        }
        // Steps the physics world directly instead of running an engine frame, so scripts and
        // other systems stay out of the figure.
        engine.physics().step(0.02f);
    }
};

void stepWithTriggers(benchmark::State& state) {
    Crowd crowd(true);
    for (auto _ : state) crowd.step();
    state.SetLabel("report");
}
BENCHMARK(stepWithTriggers)->Name("step_1000_triggers_200_bodies/ours");

void stepWithoutTriggers(benchmark::State& state) {
    // Leaves out the volumes but steers the same number of balls, so the steering cost is in both
    // figures.
    Crowd crowd(false);
    for (auto _ : state) crowd.step();
}
BENCHMARK(stepWithoutTriggers)->Name("step_1000_triggers_200_bodies/baseline");

}  // namespace

BENCHMARK_MAIN();
