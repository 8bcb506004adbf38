#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace sanctuary {

class Application;
class MainThreadQueue;
class Behaviour;
class Component;
class ComponentRegistry;
class Entity;
class RoutineScheduler;
class Scene;
class Settings;
class Transform;

// How a runtime is set up. Tests use the defaults (manual clock, no sinks).
struct RuntimeOptions {
    // Folder of the shipped assets (build list, scenes, data assets).
    std::string assetsDirectory = "assets";
    // The persistent data folder; empty picks the user's data directory.
    std::string dataDirectory;
    // Seconds per physics step, > 0.
    float fixedDeltaTime = 0.02f;
};

// What every kind and component reaches: the clock, the log, routines, settings,
// the application, the component types, the object world (create, find, destroy,
// the lifecycle hooks) and the services of the other kinds, looked up by type.
// The Engine (one floor up) builds the kinds, provides their services here and
// runs the frame; nothing below it needs to know the Engine.
//
// Tree changes inside hooks: a walk over children or components goes over a
// snapshot taken when it starts and skips entries destroyed or moved away
// meanwhile; hook lists are walked by index and compacted after the walk.
// Objects are freed only at the end of flushDestroyed() (docs/architecture.md,
// "Tree changes during walks").
class Runtime {
public:
    explicit Runtime(RuntimeOptions options);

    // A number no other runtime of this process has had: for state that belongs
    // to one run of the app (one runtime) rather than to the process.
    uint64_t runNumber() const { return runNumber_; }
    virtual ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Log& log() { return log_; }
    RoutineScheduler& routines() { return *routines_; }
    Settings& settings() { return *settings_; }
    Application& application() { return *application_; }
    // The component types that scene files may name.
    ComponentRegistry& components() { return *components_; }
    const RuntimeOptions& runtimeOptions() const { return options_; }

    // The service of kind T that the engine provided; asserts that it exists.
    template <class T>
    T& service() const {
        T* found = findService<T>();
        if (!found) missingService(typeid(T).name());
        return *found;
    }
    // The service of kind T, or nullptr when none was provided.
    template <class T>
    T* findService() const {
        const void* key = &serviceKey<T>;
        for (const auto& [k, p] : services_)
            if (k == key) return static_cast<T*>(p);
        return nullptr;
    }
    // Makes `service` the one of kind T; it must outlive the runtime's use of it.
    template <class T>
    void provide(T& service) {
        const void* key = &serviceKey<T>;
        for (auto& [k, p] : services_)
            if (k == key) {
                p = &service;
                return;
            }
        services_.emplace_back(key, &service);
    }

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

    // Runs the pending end-of-frame destruction now (the frame's end, tests);
    // called again from a destroy hook it does nothing (the running flush goes on).
    void flushDestroyed();

    // Posts work to run on the main thread at the queue's point of the frame
    // (right after input, before scene loads and first-frame hooks). Safe from
    // any thread; work posted while the queue runs waits for the next frame; an
    // exception ends only its own piece. Work still queued when the runtime ends
    // is dropped.
    void post(std::function<void()> work);
    // The queue behind post(), for a thread that may outlive the runtime: its
    // posts after the runtime's end are dropped instead of reaching a runtime
    // that is gone.
    std::shared_ptr<MainThreadQueue> mainThreadQueue() const { return queue_; }
    // Runs the work posted so far, in posting order (main thread; the Engine calls it).
    void runPosted();

    // Set by Application::quit; the app's loop stops after the current frame.
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // Reports an exception that escaped a hook or routine through the log as
    // "Exception in <where>: <message>".
    void reportException(std::string_view where, std::exception_ptr error);

    // --- used by Entity, Behaviour, the physics world and the scene loader ---
    void componentAttached(Component& component);
    void behaviourEnabledChanged(Behaviour& behaviour);
    // Recomputes active-in-hierarchy below `entity` and runs the hooks that follow.
    void refreshActive(Entity& entity);
    // Brings the roots of a scene that just became loaded to life, in order.
    void activateRoots(Scene& scene);
    // The watched transforms that moved (or whose entity's layer changed) since
    // the last take, each once, in report order; `out` is replaced. Transforms of
    // entities freed meanwhile are not in it.
    void takeMovedTransforms(std::vector<Transform*>& out);
    // Called by a watched transform when it moves.
    void transformMoved(Transform& transform) { movedTransforms_.push_back(&transform); }

    // The scenes, provided by the scene kind: searched for find(), the one new
    // roots go to, and the persistent scene.
    virtual std::vector<Scene*> sceneSearchOrder() const = 0;
    virtual Scene& activeOrDefaultScene() = 0;
    virtual Scene& persistentScene() = 0;
    // Called once a destroyed scene's last entity is gone (flushDestroyed).
    virtual void releaseUnloadedScenes() {}

protected:
    enum HookList { startList = 0, updateList = 1, fixedList = 2, lateList = 3 };

    // Frame phases for the Engine's runFrame.
    void runStarts();
    void runList(HookList list);

private:
    uint64_t runNumber_ = 0;
    template <class T>
    static constexpr char serviceKey = 0;
    [[noreturn]] static void missingService(const char* type);

    void goLive(Behaviour& b);
    void goDormant(Behaviour& b);
    void addToList(HookList list, Behaviour& b);
    void removeFromList(HookList list, Behaviour& b);
    void compactList(HookList list);
    static Behaviour* behaviourOf(const std::unique_ptr<Component>& component);
    void markDying(Entity& entity);
    void runDisableHooks(Entity& entity);
    void runDestroyHooks(Entity& entity);
    void runComponentDestroyHooks(Component& component);
    void removeDestroyed(const std::vector<Component*>& components, const std::vector<Entity*>& entities);

    RuntimeOptions options_;
    Time time_;
    Log log_;
    std::unique_ptr<ComponentRegistry> components_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Application> application_;
    std::vector<std::pair<const void*, void*>> services_;

    struct List {
        std::vector<Behaviour*> items;
        bool dirty = false;
    };
    List lists_[4];
    std::vector<Entity*> dyingEntities_;
    std::vector<Component*> dyingComponents_;
    bool flushing_ = false;
    std::vector<Transform*> movedTransforms_;
    // Scratch stacks of the snapshots that walks over children and components take.
    std::vector<Entity*> entityWalk_;
    std::vector<Behaviour*> behaviourWalk_;
    std::shared_ptr<MainThreadQueue> queue_;
    bool quitRequested_ = false;

protected:
    // Clock steps for the Engine's frame loop: a frame of `dt` seconds (cut to
    // the maximum), and the physics steps that catch the physics clock up.
    float advanceClock(float dt);
    bool beginFixedStepIfDue();
    void endFixedStep() { time_.inFixedStep_ = false; }
};

}  // namespace sanctuary
