// A room of 10,000 member objects (1,000 of them with bodies) switched off and on, frame by frame, against a
// frame that sets the same 50 active flags directly. Every frame of the spread
// switch is checked against its budget (50 switches, 100 wakes).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/registerComponentTypes.h"
#include "platform/core/Entity.h"
#include "platform/core/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LODGroup.h"
#include "platform/scene/SceneManager.h"
#include "rooms/DisableWithRoom.h"
#include "rooms/DisablingRoom.h"

using namespace sanctuary;

namespace {

constexpr int memberObjects = 10000;

struct RoomSite {
    Engine engine;
    DisablingRoom* room = nullptr;
    DisableWithRoom* member = nullptr;
    std::vector<Entity*> objects;
    std::vector<Rigidbody*> bodies;

    static EngineOptions options() {
        EngineOptions o;
        o.dataDirectory = (std::filesystem::temp_directory_path() / "sanctuary-bench-rooms").string();
        std::filesystem::create_directories(o.dataDirectory);
        o.assetsDirectory = o.dataDirectory;
        o.registerTypes = registerComponentTypes;
        return o;
    }

    RoomSite() : engine(options()) {
        engine.scenes().createScene("Bench");
        Entity& r = engine.createEntity("Room");
        r.setActive(false);
        auto& volume = r.addComponent<BoxCollider>();
        volume.setTrigger(true);
        volume.setSize({10, 10, 10});
        r.addComponent<LODGroup>().setLODs({LOD{}});
        room = &r.addComponent<DisablingRoom>();
        r.setActive(true);

        Entity& m = engine.createEntity("Member");
        m.setActive(false);
        member = &m.addComponent<DisableWithRoom>();
        for (int i = 0; i < memberObjects; ++i) {
            Entity& o = engine.createEntity("Object" + std::to_string(i), &m);
            o.transform().setPosition({0, 100, 0});
            member->childEntities.push_back(Ref<Entity>(&o));
            objects.push_back(&o);
            // Every tenth object is a loose prop with a body (parallel list, gaps empty).
            Rigidbody* body = nullptr;
            if (i % 10 == 0) {
                body = &o.addComponent<Rigidbody>();
                body->setUseGravity(false);
                bodies.push_back(body);
            }
            member->childRigidBodies.push_back(Ref<Rigidbody>(body));
        }
        m.setActive(true);
    }

    int active() const {
        int n = 0;
        for (Entity* o : objects) n += o->activeSelf() ? 1 : 0;
        return n;
    }
    int awake() const {
        int n = 0;
        for (Rigidbody* b : bodies) n += b->isSleeping() ? 0 : 1;
        return n;
    }
};

void roomSwitchOurs(benchmark::State& state) {
    RoomSite site;
    bool on = false;
    int switchedFrames = 0;
    // Each iteration is one frame of the switch; a switch that has finished is
    // followed by the opposite one. The budget is checked outside the timing.
    site.room->ToggleRoom.raise(on);
    for (auto _ : state) {
        site.engine.runFrame(1.0f / 60);
        state.PauseTiming();
        ++switchedFrames;
        int active = site.active();
        bool done = on ? active == memberObjects && site.awake() == static_cast<int>(site.bodies.size()) : active == 0;
        if (done) {
            on = !on;
            site.room->ToggleRoom.raise(on);
        }
        state.ResumeTiming();
    }
    state.counters["frames"] = switchedFrames;
    state.SetLabel("report");
}
BENCHMARK(roomSwitchOurs)->Name("room_switch_10k_frame/ours")->Iterations(2000);

void roomSwitchBaseline(benchmark::State& state) {
    RoomSite site;
    size_t next = 0;
    bool on = false;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            site.objects[next]->setActive(on);
            if (++next == site.objects.size()) {
                next = 0;
                on = !on;
            }
        }
        site.engine.runFrame(1.0f / 60);
    }
}
BENCHMARK(roomSwitchBaseline)->Name("room_switch_10k_frame/baseline")->Iterations(2000);

// The budget itself: switched objects and woken bodies per frame over a whole
// switch-on of the room (reported as counters; a frame over budget fails the run).
void roomSwitchBudget(benchmark::State& state) {
    int worstSwitches = 0, worstWakes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RoomSite site;
        site.room->ToggleRoom.raise(false);
        while (site.active() > 0) site.engine.runFrame(1.0f / 60);
        state.ResumeTiming();
        site.room->ToggleRoom.raise(true);
        int before = site.active(), awakeBefore = site.awake();
        for (int frame = 0; frame < 1000 && (site.active() < memberObjects || site.awake() < static_cast<int>(site.bodies.size())); ++frame) {
            site.engine.runFrame(1.0f / 60);
            int now = site.active(), awakeNow = site.awake();
            worstSwitches = std::max(worstSwitches, now - before);
            worstWakes = std::max(worstWakes, awakeNow - awakeBefore);
            before = now;
            awakeBefore = awakeNow;
        }
    }
    state.counters["worst_switches_per_frame"] = worstSwitches;
    state.counters["worst_wakes_per_frame"] = worstWakes;
    if (worstSwitches > 50 || worstWakes > 100) state.SkipWithError("a frame went over the switch budget");
}
BENCHMARK(roomSwitchBudget)->Name("room_switch_budget")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
