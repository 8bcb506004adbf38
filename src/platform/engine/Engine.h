#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"

namespace sanctuary {

class AssetStore;
class ComponentRegistry;
class EventSystem;
class GlobalIllumination;
class Input;
class MeshLibrary;
class PhysicsWorld;
class SceneManager;

// How an Engine is set up. Tests use the defaults (manual clock, Linux, no sinks).
struct EngineOptions : RuntimeOptions {
    // Registers the app's component types after the platform's own (the app and
    // the tests pass their register<Folder>Types calls here); may be empty.
    std::function<void(ComponentRegistry&)> registerTypes;
};

// The engine: the runtime of the object world plus one service of every kind
// (assets, input, UI events, physics, scenes), and the frame loop. One per app
// run or per test; nothing in it is global. It is the one place that knows
// every kind; the kinds reach each other through the Runtime's services.
//
// Order inside runFrame(dt):
//   input, posted main-thread work, finished scene loads, the lighting's frame
//   count, first-frame hooks of new behaviours, physics steps (0..n:
//   physics-step hooks, simulation, trigger callbacks), UI events, every-frame
//   hooks, routines, late hooks, end-of-frame
//   destruction.
class Engine : public Runtime {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine() override;

    // Runs one frame of `dt` seconds of game time (cut to Time::maximumDeltaTime).
    void runFrame(float dt);

    SceneManager& scenes() { return *scenes_; }
    Input& input() { return *input_; }
    EventSystem& eventSystem() { return *eventSystem_; }
    AssetStore& assets() { return *assets_; }
    PhysicsWorld& physics() { return *physics_; }
    const EngineOptions& options() const { return options_; }

    std::vector<Scene*> sceneSearchOrder() const override;
    Scene& activeOrDefaultScene() override;
    Scene& persistentScene() override;
    void releaseUnloadedScenes() override;

private:
    EngineOptions options_;
    std::unique_ptr<AssetStore> assets_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<EventSystem> eventSystem_;
    std::unique_ptr<MeshLibrary> meshes_;  // shared meshes, kept across scene changes
    std::unique_ptr<PhysicsWorld> physics_;  // outlives the scenes: colliders leave it on unload
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<GlobalIllumination> lighting_;
};

}  // namespace sanctuary
