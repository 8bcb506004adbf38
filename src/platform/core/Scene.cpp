/*
 * Looks up entities by path, starting from a scene's living roots.
 */
#include "platform/core/Scene.h"

#include "platform/core/Entity.h"

namespace sanctuary {

Scene::~Scene() = default;

Entity* Scene::findPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& root : roots_) {
        if (!root->alive() || root->name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        // Only the first living root of that name is searched, even when a later namesake holds
        // the path.
        return root->find(path.substr(slash + 1));
    }
    return nullptr;
}

}  // namespace sanctuary
