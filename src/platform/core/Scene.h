#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sanctuary {

class Entity;

// One loaded scene: a name, its build index (-1 when not from the build list)
// and the root entities it owns, in order.
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // False once the scene has been unloaded (its entities are being destroyed).
    bool isLoaded() const { return loaded_; }

    int rootCount() const { return static_cast<int>(roots_.size()); }
    Entity& root(int index) const { return *roots_[static_cast<size_t>(index)]; }
    // The entity at "Root/Child/..." in this scene, or nullptr.
    Entity* findPath(std::string_view path) const;

private:
    friend class Runtime;
    friend class Entity;
    friend class SceneManager;
    std::string name_;
    int buildIndex_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<Entity>> roots_;
};

}  // namespace sanctuary
