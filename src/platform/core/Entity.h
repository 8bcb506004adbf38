#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace sanctuary {

class Runtime;
class Scene;

// A scene object: name, tag, layer (0-31), own active flag, ordered children,
// one Transform and the components it owns. Created through the Runtime or a scene load.
class Entity : public Object {
public:
    Entity(Runtime& runtime, std::string name);
    ~Entity() override;

    Runtime& runtime() const { return *runtime_; }
    // The scene of the root of this entity's hierarchy.
    Scene* scene() const;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Layer 0..31.
    void setLayer(int layer);

    // The entity's own flag, regardless of its parents.
    bool activeSelf() const { return activeSelf_; }
    // True when this entity and all its ancestors are active (and it is part of a loaded scene).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs the enabled/disabled hooks of the subtree whose effective state changes.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Entity* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Entity& child(int index) const {
        assert(index >= 0 && index < childCount());
        return *children_[static_cast<size_t>(index)];
    }
    // Position of this entity among its parent's children (or the scene's roots).
    int siblingIndex() const;
    // Re-parents under `parent` (nullptr: a root of the parent's scene or the current one).
    // With `keepWorldPose` the world pose stays and the local pose is recomputed.
    void setParent(Entity* parent, bool keepWorldPose = true);
    // The descendant at a "/"-separated path of child names, or nullptr.
    Entity* find(std::string_view path) const;
    bool isChildOf(const Entity& ancestor) const;

    // Creates a component of type T on this entity. Its created and enabled hooks
    // run at once when the entity is active in a loaded scene.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned), hookMaskOf<T>());
        return ref;
    }
    // Attaches a component made elsewhere (the registry's factories use this).
    Component& attach(std::unique_ptr<Component> component, HookMask hooks);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // First T on this entity or its descendants, depth first in child order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (auto& c : children_)
            if (c->alive())
                if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    // First T on this entity or its ancestors, nearest first.
    template <class T>
    T* getComponentInParent() const {
        for (const Entity* e = this; e; e = e->parent_)
            if (T* t = e->getComponent<T>()) return t;
        return nullptr;
    }
    // The component whose registered type name is `typeName`, or nullptr.
    Component* getComponentByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Runtime;
    friend class Scene;
    friend class SceneBuilder;
    friend class SceneManager;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& c : children_)
            if (c->alive()) c->collectInChildren(out, includeInactive);
    }
    void markDying();

    Runtime* runtime_;
    Scene* scene_ = nullptr;  // set on roots only
    Entity* parent_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Entity>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
    return entity().getComponent<T>();
}

}  // namespace sanctuary
