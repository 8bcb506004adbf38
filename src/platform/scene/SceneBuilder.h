#pragma once

// Builds entity subtrees from scene-file JSON. Internal to src/platform.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/LoadError.h"
#include "platform/scene/JsonFields.h"

namespace sanctuary {

class Runtime;
class Scene;

// A load that cannot go on: the message names the file and the place in it.
class SceneError : public LoadFailure {
public:
    using LoadFailure::LoadFailure;
};

// Builds detached entities (no hooks run), collects their references and resolves
// them once the whole subtree exists. Throws SceneError on bad content.
class SceneBuilder {
public:
    // Deepest hierarchy built, in levels of entities (each template use counts as
    // one more): deeper files are refused before they exhaust the stack.
    static constexpr int maximumDepth = 256;

    // `depth` is the level the built subtree starts below (a template inside a file).
    SceneBuilder(Runtime& engine, std::string origin, int depth = 0)
        : runtime_(engine), origin_(std::move(origin)), depth_(depth) {}

    std::unique_ptr<Entity> build(const Json& node, const std::string& label);
    // Resolves the collected references: "#id" among the built entities, "./path"
    // below `root`, "@n" in `external`, otherwise a path in `scene` and then in
    // every loaded scene. Unresolved references are logged and left empty; with
    // an `outer` builder (a template inside a file being built) references not
    // found below `root` move to it, so a template may name objects of the file
    // that uses it.
    void resolve(Entity* root, Scene* scene, SceneBuilder* outer = nullptr);
    void setExternal(std::vector<Entity*> external) { external_ = std::move(external); }

private:
    void readComponents(Entity& entity, const Json& list, const std::string& label);
    Entity* lookup(const std::string& path, Entity* root, Scene* scene, bool searchLoaded = true) const;

    struct PendingRef {
        std::unique_ptr<RefSlot> slot;
        Json value;
        std::string label;
    };
    Runtime& runtime_;
    std::string origin_;
    std::map<std::string, Entity*> ids_;
    std::vector<PendingRef> refs_;
    std::vector<Entity*> external_;
    int depth_ = 0;
};

// The scene-file JSON of a live subtree (used for dumps and live templates).
// `refValue` picks what a reference to an entity is written as.
Json entityJson(Entity& entity, const std::function<Json(Entity&)>& refValue, bool withWorldPose);

}  // namespace sanctuary
