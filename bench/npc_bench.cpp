// NPCs: 200 NPCs walking their routes through one frame of ours (animation,
// state behaviours, the crowd and everything else the frame runs) against
// Detour's crowd update alone on the same navigation mesh and agents, in the
// states the NPCs' frames put them in.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "main/registerComponentTypes.h"
#include "npc/NpcActionPointList.h"
#include "npc/NpcController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/AssetStore.h"
#include "platform/scene/SceneManager.h"

using namespace sanctuary;

namespace {

constexpr int npcCount = 200;
constexpr float frameTime = 0.02f;

// A 60 x 40 court with a few blocks in it, and 200 NPCs on routes of four
// random points each, run for a while so that they are spread over their routes.
struct Crowd {
    std::unique_ptr<Engine> engine;

    Crowd() {
        EngineOptions options;
        options.assetsDirectory = SANCTUARY_ASSETS_DIR;
        options.registerTypes = registerComponentTypes;
        engine = std::make_unique<Engine>(options);
        engine->scenes().createScene("Bench");
        auto box = [&](const char* name, Vector3 at, Vector3 size) {
            Entity& e = engine->createEntity(name);
            e.transform().setPosition(at);
            e.addComponent<BoxCollider>().setSize(size);
        };
        box("Floor", {0, -0.5f, 0}, {60, 1, 40});
        for (int i = 0; i < 6; ++i) box("Block", {-20.0f + i * 8, 1, (i % 2 ? 6.0f : -6.0f)}, {2, 2, 6});
        auto& surface = engine->createEntity("Navigation").addComponent<NavMeshSurface>();
        surface.settings.cellSize = 0.3f;
        surface.settings.cellHeight = 0.1f;
        surface.useCache = false;
        engine->runFrame(frameTime);

        auto controller = engine->assets().load<AnimatorController>("npc/npc.controller.json");
        std::mt19937 random(11);
        std::uniform_real_distribution<float> x(-27, 27), z(-17, 17), heading(0, 360);
        for (int n = 0; n < npcCount; ++n) {
            auto route = std::make_shared<NpcActionPointList>();
            route->actionPoints.clear();
            while (route->actionPoints.size() < 4) {
                // Points the agents can reach: on the mesh, clear of the blocks.
                Vector3 at{x(random), 0, z(random)}, onMesh;
                if (!engine->navigation().samplePosition(at, 0.3f, onMesh) || std::abs(onMesh.x - at.x) + std::abs(onMesh.z - at.z) > 0.05f)
                    continue;
                bool nearBlock = false;
                for (int i = 0; i < 6; ++i)
                    if (std::abs(at.x - (-20.0f + i * 8)) < 2.0f && std::abs(at.z - (i % 2 ? 6.0f : -6.0f)) < 4.0f)
                        nearBlock = true;
                if (nearBlock) continue;
                ActionPoint point;
                point.destination.position = at;
                point.destination.rotation = Quaternion::euler(0, heading(random), 0);
                route->actionPoints.push_back(point);
            }
            Entity& npc = engine->createEntity("Npc" + std::to_string(n));
            npc.setActive(false);
            Entity& hips = engine->createEntity("Hips", &npc);
            engine->createEntity("LeftLeg", &hips);
            engine->createEntity("RightLeg", &hips);
            Entity& spine = engine->createEntity("Spine", &hips);
            engine->createEntity("Head", &spine);
            engine->createEntity("LeftArm", &spine);
            engine->createEntity("RightArm", &spine);
            auto& animator = npc.addComponent<Animator>();
            animator.controller = Asset<AnimatorController>("npc/npc.controller.json", controller);
            npc.addComponent<NavMeshAgent>().stoppingDistance = 0.25f;
            npc.addComponent<NpcController>().actionPointList =
                Asset<NpcActionPointList>("route" + std::to_string(n), route);
            npc.setActive(true);
        }
        for (int i = 0; i < 500; ++i) engine->runFrame(frameTime);
    }
};

Crowd& crowd() {
    static Crowd instance;
    return instance;
}

void npcFrameOurs(benchmark::State& state) {
    Crowd& c = crowd();
    for (auto _ : state) c.engine->runFrame(frameTime);
    state.SetLabel("<=2x");
}
BENCHMARK(npcFrameOurs)->Name("npc_frame_200_walking/ours")->Unit(benchmark::kMicrosecond);

// Detour's crowd update on the agents as our frames leave them: left to itself
// the crowd would soon stand still at its targets, which is cheaper work than
// walking routes. The frames in between are not timed.
void npcFrameBaseline(benchmark::State& state) {
    Crowd& c = crowd();
    NavigationWorld& navigation = c.engine->navigation();
    for (auto _ : state) {
        state.PauseTiming();
        c.engine->runFrame(frameTime);
        state.ResumeTiming();
        navigation.updateCrowd(frameTime);
    }
}
BENCHMARK(npcFrameBaseline)->Name("npc_frame_200_walking/baseline")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
