/*
 * Owns the scenes from load to release and clones entity subtrees. Each immediate load ends in
 * tryLoadSceneText, which builds a scene apart, resolves its references and only then adds it to
 * the loaded ones and activates its roots. Asynchronous requests wait in a queue until
 * finishPendingLoads sends them the same way. An unloaded scene is kept aside until
 * releaseUnloaded finds it without roots, so the frame loop has to call both. Cloning a live
 * entity goes through makeTemplate and then the same builder as a template instance.
 */
#include "platform/scene/SceneManager.h"
#include "platform/core/FileSystem.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/scene/AssetStore.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Template.h"
#include "platform/scene/TemplateData.h"

namespace sanctuary {


// The persistent scene is kept outside loaded_, so unloadAll, sceneCount and the getters by name
// and index pass it by; searchOrder adds it explicitly.
SceneManager::SceneManager(Runtime& engine)
    : runtime_(engine), persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

// Defined here because the header only forward-declares Scene, and destroying a unique_ptr needs
// the complete type.
SceneManager::~SceneManager() = default;

bool SceneManager::loadBuildList() {
    std::string file = runtime_.service<AssetStore>().resolve("build.json");
    std::string why;
    std::optional<std::string> text = FileSystem::readText(file, &why);
    if (!text) {
        runtime_.log().error("build list not read: {0}", why);
        return false;
    }
    try {
        Json json = parseJson(*text);
        if (!json.is_object() || !json.contains("scenes") || !json["scenes"].is_array())
            throw FieldError("expected {\"scenes\": [...]}");
        // Collected aside and moved into buildList_ after the last entry is checked, so a bad
        // entry leaves the former list in use.
        std::vector<BuildEntry> entries;
        for (auto& s : json["scenes"]) {
            if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() ||
                !s["file"].is_string())
                throw FieldError("every scene needs a \"name\" and a \"file\"");
            entries.push_back({s["name"].get<std::string>(), s["file"].get<std::string>()});
        }
        buildList_ = std::move(entries);
        return true;
    } catch (const FieldError& e) {
        runtime_.log().error("{0}: {1}", file, e.what());
        return false;
    }
}

// The position in the list is the build index. When two entries share a name, the first one wins.
int SceneManager::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

LoadError notInBuildList(std::string_view name) {
    return LoadError{{}, {}, "Scene \"" + std::string(name) + "\" is not in the build list"};
}

// The whole scene file, or why it could not be read (its path as the error's file).
Result<std::string> readSceneFile(const std::string& path) {
    std::string why;
    std::optional<std::string> text = FileSystem::readText(path, &why);
    if (text) return std::move(*text);
    // The reader names the path first; the error keeps it as its file.
    if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);
    return LoadError{path, {}, "scene file not read: " + why};
}

}  // namespace

Scene* SceneManager::orLog(Result<Scene*> loaded) {
    if (loaded) return loaded.value();
    runtime_.log().error("{0}", loaded.error().text());
    return nullptr;
}

Scene* SceneManager::loadScene(int buildIndex, LoadSceneMode mode) { return orLog(tryLoadScene(buildIndex, mode)); }

Scene* SceneManager::loadScene(std::string_view name, LoadSceneMode mode) { return orLog(tryLoadScene(name, mode)); }

Scene* SceneManager::loadSceneFile(const std::string& path, LoadSceneMode mode) {
    return orLog(tryLoadSceneFile(path, mode));
}

Scene* SceneManager::loadSceneText(std::string_view text, const std::string& name, int buildIndex, LoadSceneMode mode,
                                   const std::string& origin) {
    return orLog(tryLoadSceneText(text, name, buildIndex, mode, origin));
}

Result<Scene*> SceneManager::tryLoadScene(std::string_view name, LoadSceneMode mode) {
    int index = buildIndexOf(name);
    if (index < 0) return notInBuildList(name);
    return tryLoadScene(index, mode);
}

Result<Scene*> SceneManager::tryLoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size()))
        return LoadError{{}, {},
                         "Scene with build index " + std::to_string(buildIndex) + " is not in the build list (" +
                             std::to_string(buildList_.size()) + " scenes)"};
    const BuildEntry& entry = buildList_[static_cast<size_t>(buildIndex)];
    std::string file = runtime_.service<AssetStore>().resolve(entry.file);
    Result<std::string> text = readSceneFile(file);
    if (!text) return text.error();
    return tryLoadSceneText(*text, entry.name, buildIndex, mode, file);
}

Result<Scene*> SceneManager::tryLoadSceneFile(const std::string& path, LoadSceneMode mode) {
    Result<std::string> text = readSceneFile(path);
    if (!text) return text.error();
    // "levels/Cave.v2.json" gives "Cave.v2.json" here and "Cave.v2" below, as only the last dot
    // ends the name. Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    return tryLoadSceneText(*text, name, -1, mode, path);
}

Result<Scene*> SceneManager::tryLoadSceneText(std::string_view text, const std::string& name, int buildIndex,
                                              LoadSceneMode mode, const std::string& origin) {
    auto scene = std::make_unique<Scene>(name, buildIndex);
    // Built detached from the loaded scenes: nothing runs until the whole scene
    // is there and its references are resolved, and a bad file changes nothing.
    scene->loaded_ = false;
    try {
        Json json = parseJson(text);
        if (!json.is_object()) throw SceneError(LoadError{origin, {}, "a scene file holds one JSON object"});
        // One builder serves all roots, so "#id" in one root may name an entity in another, even
        // one later in the file.
        SceneBuilder builder(runtime_, origin);
        if (auto it = json.find("entities"); it != json.end()) {
            if (!it->is_array()) throw SceneError(LoadError{origin, {}, "\"entities\" must be an array"});
            for (const Json& node : *it) {
                std::unique_ptr<Entity> root = builder.build(node, node.value("name", std::string("Entity")));
                root->scene_ = scene.get();
                scene->roots_.push_back(std::move(root));
            }
        }
        // No root is passed, so "." and "./path" find nothing when the scene file itself uses
        // them; a template inside it has already resolved its own against its instance.
        builder.resolve(nullptr, scene.get());
    } catch (const SceneError& e) {
        // Returning from a handler frees the half-built scene; loaded_ and active_ have not been
        // touched yet.
        return e.error();
    } catch (const FieldError& e) {
        return e.error().in(origin);
    } catch (const Json::exception& e) {
        // A value of the wrong type where the builder reads it directly (a name that is not text, ...).
        std::string what = e.what();
        // The library puts a tag in front: "[json.exception.type_error.302] type must be string"
        // becomes "type must be string".
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        return LoadError{origin, {}, what};
    }

    // The old scenes go before the new one is added, otherwise unloadAll would take it too.
    if (mode == LoadSceneMode::Single) unloadAll();
    Scene* raw = scene.get();
    loaded_.push_back(std::move(scene));
    if (mode == LoadSceneMode::Single || !active_) active_ = raw;
    // Marked loaded before its roots are activated, so code run by that step can already pass the
    // scene to setActiveScene.
    raw->loaded_ = true;
    runtime_.activateRoots(*raw);
    return raw;
}

// Only records the request. The index is checked when finishPendingLoads carries it out, so a bad
// one shows up there as the operation's error.
std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->buildIndex_ = buildIndex;
    op->mode_ = mode;
    pending_.push_back(op);
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(std::string_view name, LoadSceneMode mode) {
    int index = buildIndexOf(name);
    auto op = loadSceneAsync(index, mode);
    // Stored up front so that the message names the scene; the index -1 alone would lead to one
    // with just a number. The operation still becomes done in finishPendingLoads.
    if (index < 0) op->error_ = notInBuildList(name);
    return op;
}

void SceneManager::finishPendingLoads() {
    if (pending_.empty()) return;
    std::vector<std::shared_ptr<SceneLoadOperation>> ops;
    // The queue is emptied before the loads run. A hook that requests another load then adds to a
    // fresh pending_, which waits for the next call and does not disturb this loop.
    ops.swap(pending_);
    for (auto& op : ops) {
        if (!op->error_) {
            Result<Scene*> loaded = tryLoadScene(op->buildIndex_, op->mode_);
            if (loaded)
                op->scene_ = loaded.value();
            else
                op->error_ = loaded.error();
        }
        if (op->error_) runtime_.log().error("{0}", op->error_->text());
        // Set last, when the scene or the error is in place. A failed operation becomes done as
        // well, so a waiting caller does not wait forever.
        op->done_ = true;
    }
}

Scene& SceneManager::createScene(const std::string& name) {
    loaded_.push_back(std::make_unique<Scene>(name, -1));
    Scene* raw = loaded_.back().get();
    if (!active_) active_ = raw;
    return *raw;
}

void SceneManager::unload(Scene& scene) {
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](auto& p) { return p.get() == &scene; });
    // Covers the persistent scene and one already being unloaded, neither of which is in loaded_.
    if (it == loaded_.end()) return;
    std::unique_ptr<Scene> owned = std::move(*it);
    // Taken off the list before its entities are destroyed, so searches no longer find the scene;
    // owned keeps it alive meanwhile.
    loaded_.erase(it);
    owned->loaded_ = false;
    for (auto& root : owned->roots_) runtime_.destroy(*root);
    // The scene loaded longest takes over: with A, B and C loaded and B active, unloading B makes
    // A active.
    if (active_ == owned.get()) active_ = loaded_.empty() ? nullptr : loaded_.front().get();
    // Freed once its entities are gone, at the end of the frame.
    unloading_.push_back(std::move(owned));
}

// Works from the newest scene back. Each unload shortens loaded_, which ends the loop.
void SceneManager::unloadAll() {
    while (!loaded_.empty()) unload(*loaded_.back());
}

// Root entities point back to their scene, so it has to outlive them; one that still holds roots
// waits for a later call.
void SceneManager::releaseUnloaded() {
    unloading_.erase(std::remove_if(unloading_.begin(), unloading_.end(), [](auto& s) { return s->roots_.empty(); }),
                     unloading_.end());
}

bool SceneManager::setActiveScene(Scene* scene) {
    // Refuses a scene still being built or already unloaded, and the active scene stays as it was.
    if (!scene || !scene->isLoaded()) return false;
    active_ = scene;
    return true;
}

Scene& SceneManager::activeOrDefault() {
    // createScene makes the new scene active itself, since active_ is null, so the next call
    // returns the same one.
    if (!active_) return createScene("Untitled");
    return *active_;
}

Scene* SceneManager::getSceneByName(std::string_view name) const {
    for (auto& s : loaded_)
        if (s->name() == name) return s.get();
    return nullptr;
}

// Scenes from createScene or from a file outside the build list carry -1, so asking for -1 can
// return one of those, the earliest still loaded.
Scene* SceneManager::getSceneByBuildIndex(int buildIndex) const {
    for (auto& s : loaded_)
        if (s->buildIndex() == buildIndex) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::searchOrder() const {
    std::vector<Scene*> out;
    for (auto& s : loaded_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

Entity* SceneManager::instantiate(const Template& source, Entity* parent) {
    if (!source.data()) return nullptr;
    SceneBuilder builder(runtime_, "template");
    std::vector<Entity*> external;
    // Keeps the template's order, because "@n" is an index into this list.
    for (auto& r : source.data()->external) external.push_back(r.get());
    builder.setExternal(std::move(external));
    std::unique_ptr<Entity> root;
    try {
        root = builder.build(source.data()->root, source.data()->root.value("name", std::string("Entity")));
    } catch (const SceneError& e) {
        runtime_.log().error("{0}", e.what());
        return nullptr;
    }
    // Done while the clone is still detached, so a plain path searches the scenes and cannot hit
    // the clone itself.
    builder.resolve(root.get(), parent ? parent->scene() : active_);
    Entity* raw = root.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(root));
    } else {
        // A missing active scene is made only now, so a template that fails to build leaves no
        // empty scene behind.
        Scene& scene = activeOrDefault();
        raw->scene_ = &scene;
        scene.roots_.push_back(std::move(root));
    }
    // Follows the parent link set above. refreshActive comes last, when the clone is in place and
    // its references are resolved.
    raw->transform().parentChanged();
    runtime_.refreshActive(*raw);
    return raw;
}

std::shared_ptr<Template> SceneManager::makeTemplate(Entity& original) {
    auto data = std::make_shared<Template::Data>();
    // References inside the subtree become "./path" and point into each clone;
    // references out of it keep pointing at the same live entity.
    auto refValue = [&](Entity& target) -> Json {
        if (&target == &original) return ".";
        if (target.isChildOf(original)) {
            // Climbs from the target to the original, putting each name in front: for Tip under
            // Barrel under the original Gun, path goes from "Tip" to "Barrel/Tip" and the result
            // is "./Barrel/Tip".
            std::string path = target.name();
            for (Entity* p = target.parent(); p && p != &original; p = p->parent()) path = p->name() + "/" + path;
            std::string relative = "./";
            relative += path;
            return relative;
        }
        // Each reference out of the subtree adds its own entry, so two to the same entity become
        // "@0" and "@1".
        data->external.push_back(Ref<Entity>(&target));
        std::string external = "@";
        external += std::to_string(data->external.size() - 1);
        return external;
    };
    // refValue fills data->external during this walk, so data may be handed over only afterwards.
    data->root = entityJson(original, refValue, false);
    return std::make_shared<Template>(std::move(data));
}

Entity* SceneManager::instantiate(Entity& original, Entity* parent) {
    // The snapshot is complete before anything is attached, so an entity can be cloned under
    // itself without the copy being walked in turn.
    auto snapshot = makeTemplate(original);
    return instantiate(*snapshot, parent);
}

}  // namespace sanctuary
