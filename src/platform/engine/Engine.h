#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"

namespace sanctuary {

class AdScreen;
class AssetStore;
class AudioMixer;
class ComponentRegistry;
class EventSystem;
class GlobalIllumination;
class Input;
class MeshLibrary;
class NavigationWorld;
class PhysicsWorld;
class SceneManager;
class WebCache;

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
//   input, posted main-thread work, the web cache's finished writes, finished
//   scene loads, the lighting's frame count, first-frame hooks of new behaviours,
//   physics steps (0..n: physics-step hooks, simulation, trigger callbacks), the
//   navigation crowd, UI events, every-frame hooks, routines, late hooks, audio
//   mix (sources advance by the frame's game time), end-of-frame destruction.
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
    // The mixer of every playing AudioSource; a null device until the app opens the system's.
    AudioMixer& audio() { return *audio_; }
    // The cache of narration downloads in <persistent data>/narration_cache, capped
    // by the setting "narrationCacheMaxBytes" (bytes, read at the first frame).
    WebCache& webCache() { return *webCache_; }
    static constexpr const char* webCacheFolder = "narration_cache";
    static constexpr uint64_t defaultWebCacheBytes = 64ull * 1024 * 1024;
    NavigationWorld& navigation() { return *navigation_; }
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
    std::unique_ptr<AudioMixer> audio_;      // outlives the scenes: sources leave it on unload
    std::unique_ptr<WebCache> webCache_;
    std::unique_ptr<AdScreen> adScreen_;  // outlives the scenes: ad components leave it on unload
    std::unique_ptr<NavigationWorld> navigation_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<GlobalIllumination> lighting_;
    bool settingsApplied_ = false;

    void applySettings();
};

}  // namespace sanctuary
