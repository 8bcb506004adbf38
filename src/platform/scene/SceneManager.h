#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/LoadError.h"

namespace sanctuary {

class Runtime;
class Entity;
class Scene;
class Template;

enum class LoadSceneMode { Single, Additive };

// One entry of the build list.
struct BuildEntry {
    std::string name;
    std::string file;  // relative to the assets folder
};

// An asynchronous scene load. The scene is built at the start of the frame after
// the request; isDone() is true from then on.
class SceneLoadOperation : public AsyncOperation {
public:
    bool isDone() const override { return done_; }
    // The loaded scene once done (nullptr if the load failed).
    Scene* scene() const { return scene_; }
    // Why the load failed, once done; nullptr while it runs and when it succeeded.
    const LoadError* error() const { return error_ ? &*error_ : nullptr; }

private:
    friend class SceneManager;
    int buildIndex_ = -1;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    bool done_ = false;
    Scene* scene_ = nullptr;
    std::optional<LoadError> error_;
};

// Loads, unloads and tracks scenes: the build list, the active scene, the
// persistent scene, templates. Each load has two forms: tryLoad... returns the
// scene or the LoadError (file, key path, message) and logs nothing; load...
// logs that error and returns nullptr.
class SceneManager {
public:
    explicit SceneManager(Runtime& engine);
    ~SceneManager();

    // Reads "build.json" from the assets folder; false (and an error logged) on failure.
    bool loadBuildList();
    void setBuildList(std::vector<BuildEntry> entries) { buildList_ = std::move(entries); }
    const std::vector<BuildEntry>& buildList() const { return buildList_; }
    // Build index of the scene called `name`, or -1.
    int buildIndexOf(std::string_view name) const;

    // Immediate loads: in single mode the other scenes are unloaded first and the
    // new scene becomes active. Their entities' hooks run before this returns. A
    // load that fails changes nothing.
    Result<Scene*> tryLoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    Result<Scene*> tryLoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads a scene file outside the build list (tests, tools); build index -1.
    Result<Scene*> tryLoadSceneFile(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads scene text (JSON) under `name`; `origin` names it in errors.
    Result<Scene*> tryLoadSceneText(std::string_view text, const std::string& name, int buildIndex,
                                    LoadSceneMode mode = LoadSceneMode::Single, const std::string& origin = "scene");

    // The same loads, logging the error as an error and returning nullptr on failure.
    Scene* loadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* loadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* loadSceneFile(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* loadSceneText(std::string_view text, const std::string& name, int buildIndex,
                         LoadSceneMode mode = LoadSceneMode::Single, const std::string& origin = "scene");

    // Asynchronous loads, carried out at the start of the next frame; a failure
    // is logged then and kept in the operation's error().
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

    // An empty scene; becomes active when no scene is active.
    Scene& createScene(const std::string& name);
    void unload(Scene& scene);
    void unloadAll();

    Scene* activeScene() const { return active_; }
    bool setActiveScene(Scene* scene);
    // The active scene, made on demand when there is none.
    Scene& activeOrDefault();
    Scene& persistentScene() { return *persistent_; }

    int sceneCount() const { return static_cast<int>(loaded_.size()); }
    Scene& sceneAt(int index) const { return *loaded_[static_cast<size_t>(index)]; }
    Scene* getSceneByName(std::string_view name) const;
    Scene* getSceneByBuildIndex(int buildIndex) const;
    // Loaded scenes in load order, then the persistent scene.
    std::vector<Scene*> searchOrder() const;

    // Clones a template under `parent` (or as a root of the active scene). References
    // inside the subtree point into the clone.
    Entity* instantiate(const Template& source, Entity* parent = nullptr);
    // Clones a live entity and its subtree the same way.
    Entity* instantiate(Entity& original, Entity* parent = nullptr);
    // A snapshot of a live subtree as a template.
    std::shared_ptr<Template> makeTemplate(Entity& original);

    // --- frame loop ---
    void finishPendingLoads();
    void releaseUnloaded();

private:
    // The scene, or nullptr with the error logged.
    Scene* orLog(Result<Scene*> loaded);
    void unloadAllBut(Scene* keep);

    Runtime& runtime_;
    std::vector<BuildEntry> buildList_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::vector<std::unique_ptr<Scene>> unloading_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<std::shared_ptr<SceneLoadOperation>> pending_;
};

}  // namespace sanctuary
