// Engine core figures, each against a baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Fields.h"
#include "platform/scene/SceneManager.h"
#include "platform/core/Application.h"
#include "platform/core/FileSystem.h"
#include "progress/NewPlayerData.h"
#include "progress/PlayerData.h"
#include "progress/SaveFile.h"

using namespace sanctuary;

namespace {

// Measures frame updates, timed routines, scene loading, scene unloading and saving, each as a
// pair of an engine path and a simpler yardstick. Apart from the pure JSON parse, the benchmarks
// build their own Engine through quietOptions, which empties a folder named after the run and
// registers Counter. That component is the load in the update and scene tests and the host of the
// routines. Setup stays outside the timed loop or between PauseTiming and ResumeTiming, so only
// the compared work counts.
struct Counter : Behaviour {
    SANCTUARY_COMPONENT(Counter)
public:
    int count = 0;
    float scale = 1;
    std::string label;
    // The names given here match the keys under "fields" in the text bigScene writes, so a renamed
    // field has to change in both places.
    void describe(Fields& f) override {
        f.field("count", count);
        f.field("scale", scale);
        f.field("label", label);
    }
    void onUpdate() override { ++count; }
};

// Deletes whatever an earlier call with the same name left behind, so two engines alive at once
// need different names. "load", for example, becomes sanctuary-bench-load in the system's
// temporary folder.
std::string tempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("sanctuary-bench-") + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

EngineOptions quietOptions(const char* name) {
    EngineOptions o;
    o.dataDirectory = tempDir(name);
    o.assetsDirectory = o.dataDirectory;
    o.registerTypes = [](ComponentRegistry& registry) { registry.add<Counter>(); };
    return o;
}

// --- every-frame hooks of 10,000 behaviours

void updateDispatchOurs(benchmark::State& state) {
    Engine engine(quietOptions("dispatch"));
    for (int i = 0; i < 10000; ++i) engine.createEntity("e").addComponent<Counter>();
    engine.time().setFixedDeltaTime(1000.0f);  // no physics steps in the measured frames
    // One frame runs untimed, so that work done only on a first frame stays out of the figure.
    engine.runFrame(0.02f);
    for (auto _ : state) engine.runFrame(0.02f);
    state.SetLabel("<=2x");
}
BENCHMARK(updateDispatchOurs)->Name("update_dispatch_10k/ours");

void updateDispatchBaseline(benchmark::State& state) {
    Engine engine(quietOptions("dispatch-base"));
    std::vector<Behaviour*> all;
    // The raw pointers stay in use through the whole loop, so no entity may be destroyed before it
    // ends.
    for (int i = 0; i < 10000; ++i) all.push_back(&engine.createEntity("e").addComponent<Counter>());
    for (auto _ : state) {
        for (Behaviour* b : all) b->onUpdate();
        // Makes the compiler treat the counts as observed, so it cannot merge the increments of
        // several iterations.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(updateDispatchBaseline)->Name("update_dispatch_10k/baseline");

// --- 10,000 routines waiting on seconds

int resumed = 0;
// Waits once for its own offset and then repeats forever, so it ends only when its coroutine is
// destroyed. The parameters are taken by value and thus live in the coroutine frame across each
// suspension.
Routine waitLoop(double first, double wait) {
    co_await seconds(first);
    while (true) {
        ++resumed;
        co_await seconds(wait);
    }
}

constexpr int routineCount = 10000;
constexpr double routineWait = 0.5;
// A wait of 0.5 lasts about 25 frames of 0.02, so roughly 400 of the 10,000 routines or timers
// come due in each frame.
constexpr float frameTime = 0.02f;

void routinesOurs(benchmark::State& state) {
    Engine engine(quietOptions("routines"));
    engine.time().setFixedDeltaTime(1000.0f);
    Entity& host = engine.createEntity("host");
    auto& b = host.addComponent<Counter>();
    // Staggered, so that each frame resumes the routines whose half second is up.
    for (int i = 0; i < routineCount; ++i) b.startRoutine(waitLoop(routineWait * i / routineCount, routineWait));
    for (auto _ : state) engine.runFrame(frameTime);
    state.SetLabel("<=3x");
}
BENCHMARK(routinesOurs)->Name("routines_seconds_10k/ours");

// Runs the same engine frame without routines and adds a plain scan over all timers, so the pair
// differs only in how the waits are kept. The start offsets are those of routinesOurs: timer 5000
// first fires at 0.25.
void routinesBaseline(benchmark::State& state) {
    Engine engine(quietOptions("routines-base"));
    engine.time().setFixedDeltaTime(1000.0f);
    struct Timer {
        double wake;
        void (*fire)();
    };
    // Static, because a lambda converts to the plain function pointer in Timer only if it captures
    // nothing.
    static int fired = 0;
    std::vector<Timer> timers;
    for (int i = 0; i < routineCount; ++i) timers.push_back({routineWait * i / routineCount, [] { ++fired; }});
    for (auto _ : state) {
        engine.runFrame(frameTime);
        double now = engine.time().time();
        for (Timer& t : timers)
            if (now >= t.wake) {
                t.fire();
                // Counts from the current frame, not from the missed wake time, so a timer due at
                // 0.01 that fires at 0.02 is next due at 0.52.
                t.wake = now + routineWait;
            }
        benchmark::DoNotOptimize(fired);
    }
}
BENCHMARK(routinesBaseline)->Name("routines_seconds_10k/baseline");

// --- loading a 10,000-entity scene file

std::string bigScene() {
    nlohmann::ordered_json scene;
    auto& entities = scene["entities"] = nlohmann::ordered_json::array();
    for (int i = 0; i < 10000; ++i) {
        // The JSON library reads a brace list of string-keyed pairs as an object and other lists
        // as arrays, so the extra braces make "components" an array of one object. Entity 361 gets
        // position (180.5, 0, -90.25) and a y rotation of 1.
        entities.push_back({{"name", "E" + std::to_string(i)},
                            {"position", {i * 0.5, 0, -i * 0.25}},
                            {"rotation", {0, i % 360, 0}},
                            {"components", {{{"type", "Counter"}, {"fields", {{"count", i}, {"scale", 1.5}, {"label", "box"}}}}}}});
    }
    return scene.dump();
}

// Times our load of the big scene alone; each unload between loads is untimed.
void timeSceneLoads(benchmark::State& state, const char* engineName) {
    Engine engine(quietOptions(engineName));
    std::string text = bigScene();
    for (auto _ : state) {
        Scene* s = engine.scenes().loadSceneText(text, "big", -1);
        benchmark::DoNotOptimize(s);
        state.PauseTiming();
        // Without this unload each iteration would add another 10,000 entities to the engine, and
        // later loads would run in a fuller world.
        engine.scenes().unloadAll();
        engine.flushDestroyed();
        state.ResumeTiming();
    }
}

void sceneLoadOurs(benchmark::State& state) {
    timeSceneLoads(state, "load");
    state.SetLabel("<=3x");
}
BENCHMARK(sceneLoadOurs)->Name("scene_load_10k/ours")->Unit(benchmark::kMillisecond);

// Parses the same text into a JSON tree and builds no entities, which is the least a loader of
// this format has to do.
void sceneLoadBaseline(benchmark::State& state) {
    std::string text = bigScene();
    for (auto _ : state) {
        auto json = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(sceneLoadBaseline)->Name("scene_load_10k/baseline")->Unit(benchmark::kMillisecond);

// --- unloading the same 10,000-entity scene, against loading it

void sceneUnloadOurs(benchmark::State& state) {
    Engine engine(quietOptions("unload"));
    std::string text = bigScene();
    for (auto _ : state) {
        // The reverse of timeSceneLoads: here the load is paused and the unload is timed.
        state.PauseTiming();
        engine.scenes().loadSceneText(text, "big", -1);
        state.ResumeTiming();
        // Disable and destroy hooks of every entity, then their removal and freeing.
        engine.scenes().unloadAll();
        engine.flushDestroyed();
    }
    state.SetLabel("<=1x");
}
BENCHMARK(sceneUnloadOurs)->Name("scene_unload_10k/ours")->Unit(benchmark::kMillisecond);

// The yardstick for unloading is the load of the same scene, timed in an engine with a folder of
// its own.
void sceneUnloadBaseline(benchmark::State& state) { timeSceneLoads(state, "unload-base"); }
BENCHMARK(sceneUnloadBaseline)->Name("scene_unload_10k/baseline")->Unit(benchmark::kMillisecond);

// --- an atomic save of the full award record with a 500-name dot list beside it

void fillAward(PlayerData& p) {
    p.zoneLevel = 3;
    p.totalScore = 120;
    for (int i = 0; i < 4; ++i) p.artifactList.push_back("Artifact " + std::to_string(i));
    // Each of the four zone lists gets the same 60 names, 240 entries in all.
    for (auto* list : {&p.zone1List, &p.zone2List, &p.zone3List, &p.zone4List})
        for (int i = 0; i < 60; ++i) list->push_back("Info dot number " + std::to_string(i));
}

// A save file holding a 500-name dot list, and a full award record to save into it.
struct SaveSetup {
    // Must stay declared before file: members are initialised in declaration order, and file takes
    // its path from the engine.
    Engine engine;
    SaveFile file;
    PlayerData award;
    explicit SaveSetup(const char* name)
        : engine(quietOptions(name)), file(engine.application().persistentDataPath()) {
        NewPlayerData dots;
        for (int i = 0; i < 500; ++i) dots.dotList.push_back("Info dot number " + std::to_string(i));
        // The dots are saved before any timing, so each later save of the award finds them already
        // in the file.
        file.save(dots, engine.log());
        fillAward(award);
    }
};

void saveOurs(benchmark::State& state) {
    SaveSetup setup("save");
    for (auto _ : state) setup.file.save(setup.award, setup.engine.log());
    state.SetLabel("report");
}
BENCHMARK(saveOurs)->Name("save_award_and_500_dots/ours")->Unit(benchmark::kMicrosecond);

void saveBaseline(benchmark::State& state) {
    SaveSetup setup("save-base");
    // Puts the award beside the dots, so that the bytes read back below are the complete file that
    // saveOurs produces.
    setup.file.save(setup.award, setup.engine.log());
    const std::string path = setup.file.path();
    std::string bytes = FileSystem::readText(path).value();
    for (auto _ : state) {
        // Truncates and rewrites the file in place. Closing hands the bytes to the operating
        // system but does not force them onto the disk, so this is close to the cheapest possible
        // write.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
BENCHMARK(saveBaseline)->Name("save_award_and_500_dots/baseline")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
