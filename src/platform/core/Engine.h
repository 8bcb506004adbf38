#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace sanctuary {

class Application;
class AssetStore;
class Behaviour;
class Component;
class Entity;
class EventSystem;
class Input;
class Object;
class PhysicsWorld;
class RoutineScheduler;
class Scene;
class SceneManager;
class Settings;

// How an Engine is set up. Tests use the defaults (manual clock, Linux, no sinks).
struct EngineOptions {
    // Folder of the shipped assets (build list, scenes, data assets).
    std::string assetsDirectory = "assets";
    // The persistent data folder; empty picks the user's data directory.
    std::string dataDirectory;
    // Seconds per physics step, > 0.
    float fixedDeltaTime = 0.02f;
};

// The engine runtime: owns the loaded scenes, the persistent scene, the services
// and the frame loop. One per app run or per test; nothing in it is global.
//
// Order inside runFrame(dt):
//   input, finished scene loads, physics steps (0..n: physics-step hooks,
//   simulation, trigger callbacks), first-frame hooks of new behaviours, UI
//   events, every-frame hooks, routines, late hooks, end-of-frame destruction.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one frame of `dt` seconds of game time (cut to Time::maximumDeltaTime).
    void runFrame(float dt);

    Time& time() { return time_; }
    Log& log() { return log_; }
    RoutineScheduler& routines() { return *routines_; }
    SceneManager& scenes() { return *scenes_; }
    Input& input() { return *input_; }
    EventSystem& eventSystem() { return *eventSystem_; }
    Application& application() { return *application_; }
    AssetStore& assets() { return *assets_; }
    Settings& settings() { return *settings_; }
    // The physics world; its step is installed as the engine's physics step.
    PhysicsWorld& physics() { return *physics_; }
    const EngineOptions& options() const { return options_; }

    // Creates an active entity: under `parent`, or as a root of the active scene.
    Entity& createEntity(std::string name, Entity* parent = nullptr);
    // Requests destruction: references test empty at once; hooks run and memory
    // is freed at the end of the frame (or in flushDestroyed()).
    void destroy(Entity& entity);
    void destroy(Component& component);
    // Moves a root entity into the persistent scene, which survives scene changes.
    void dontDestroyOnLoad(Entity& entity);

    // First active entity with this name in the loaded scenes (persistent scene last).
    Entity* find(std::string_view name) const;
    Entity* findWithTag(std::string_view tag) const;
    std::vector<Entity*> findAllWithTag(std::string_view tag) const;

    // Runs the pending end-of-frame destruction now (tests, scene unloads).
    void flushDestroyed();

    // The simulation step that physics installs; called once per physics step
    // after the physics-step hooks, with the step length.
    void setPhysicsStep(std::function<void(float)> step) { physicsStep_ = std::move(step); }
    // Called after the physics-step hooks, the simulation and the triggers of every step.
    void setAfterPhysicsStep(std::function<void()> hook) { afterPhysicsStep_ = std::move(hook); }

    // Set by Application::quit; the app's loop stops after the current frame.
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // Reports an exception that escaped a hook or routine through the log.
    void reportException(std::string_view where, std::exception_ptr error);

    // --- used by Entity, Behaviour and the scene loader ---
    void componentAttached(Component& component);
    void behaviourEnabledChanged(Behaviour& behaviour);
    void activeChanged(Entity& entity);
    // While building (scene loads, instantiation) hooks wait; endBuild(root) runs
    // them for the finished subtree in hierarchy order.
    void beginBuild() { ++building_; }
    void endBuild();
    bool building() const { return building_ > 0; }
    // Recomputes active-in-hierarchy below `entity` and runs the hooks that follow.
    void refreshActive(Entity& entity);

private:
    enum HookList { startList = 0, updateList = 1, fixedList = 2, lateList = 3 };

    void goLive(Behaviour& b);
    void goDormant(Behaviour& b);
    void runStarts();
    void runList(HookList list);
    void addToList(HookList list, Behaviour& b);
    void removeFromList(HookList list, Behaviour& b);
    void compactList(HookList list);
    void markDying(Entity& entity);
    void destroyNow(Entity& entity);
    void destroyComponentNow(Component& component);

    EngineOptions options_;
    Time time_;
    Log log_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Application> application_;
    std::unique_ptr<AssetStore> assets_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<EventSystem> eventSystem_;
    std::unique_ptr<PhysicsWorld> physics_;  // outlives the scenes: colliders leave it on unload
    std::unique_ptr<SceneManager> scenes_;

    struct List {
        std::vector<Behaviour*> items;
        bool dirty = false;
    };
    List lists_[4];
    std::vector<Entity*> dyingEntities_;
    std::vector<Component*> dyingComponents_;
    std::function<void(float)> physicsStep_;
    std::function<void()> afterPhysicsStep_;
    int building_ = 0;
    bool quitRequested_ = false;
};

}  // namespace sanctuary
