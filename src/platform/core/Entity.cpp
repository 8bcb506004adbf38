/*
 * Keeps the entity tree and its ownership: a parent owns its children, a scene owns its roots, and
 * parent_ is a plain back pointer. Moving an entity therefore hands its unique_ptr from one list
 * to another. Changes that can alter the effective active state end in the runtime's
 * refreshActive(), and new components are announced to the runtime once they are linked.
 */
#include "platform/core/Entity.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace sanctuary {

Entity::Entity(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)), transform_(*this) {}

Entity::~Entity() {
    // Children first, then components, so that no component outlives its entity's subtree.
    children_.clear();
    components_.clear();
}

Scene* Entity::scene() const {
    const Entity* e = this;
    while (e->parent_) e = e->parent_;
    return e->scene_;
}

void Entity::setLayer(int layer) {
    assert(layer >= 0 && layer < 32);
    if (layer_ == layer) return;
    layer_ = layer;
    if (transform_.watched_) transform_.report();
}

void Entity::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    runtime_->refreshActive(*this);
}

int Entity::siblingIndex() const {
    const std::vector<std::unique_ptr<Entity>>* owner = nullptr;
    if (parent_)
        owner = &parent_->children_;
    else if (scene_)
        owner = &scene_->roots_;
    // Neither parent nor scene is set while the entity is still being built, so there is no list
    // to search.
    if (!owner) return 0;
    for (size_t i = 0; i < owner->size(); ++i)
        if ((*owner)[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Entity::setParent(Entity* parent, bool keepWorldPose) {
    if (parent == parent_ && (parent || scene_)) return;
    // Parenting to itself or a descendant would form a cycle, and the walks up parent_ would never
    // end.
    if (parent && (parent == this || parent->isChildOf(*this))) return;
    // The world pose must be read while the old parent is still linked.
    Vector3 worldPosition = transform_.position();
    Quaternion worldRotation = transform_.rotation();
    Vector3 worldScale = transform_.lossyScale();

    // scene() climbs to the root, so it has to run before parent_ is overwritten.
    Scene* targetScene = parent ? nullptr : scene();
    std::vector<std::unique_ptr<Entity>>* from = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    assert(from && "setParent on an entity that is still being built");
    auto it = std::find_if(from->begin(), from->end(), [&](auto& p) { return p.get() == this; });
    // Taking ownership before the erase keeps this entity alive; erasing the filled slot would
    // delete it.
    std::unique_ptr<Entity> self = std::move(*it);
    from->erase(it);

    parent_ = parent;
    scene_ = nullptr;
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        scene_ = targetScene;
        targetScene->roots_.push_back(std::move(self));
    }

    if (keepWorldPose) {
        Transform* up = transform_.parent();
        if (up) {
            transform_.setLocalPosition(up->inverseTransformPoint(worldPosition));
            // World rotation is parent times local, so the parent's inverse goes on the left.
            transform_.setLocalRotation(up->rotation().inverse() * worldRotation);
            Vector3 parentScale = up->lossyScale();
            // World scale 6 under parent scale 2 gives local 3; a zero parent axis gives 0 instead
            // of a division by zero.
            transform_.setLocalScale({parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                                      parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                                      parentScale.z != 0 ? worldScale.z / parentScale.z : 0});
        } else {
            transform_.setLocalPosition(worldPosition);
            transform_.setLocalRotation(worldRotation);
            transform_.setLocalScale(worldScale);
        }
    } else {
        transform_.parentChanged();
    }
    // Runs last because the new ancestors decide the active state, and hooks that follow should
    // meet the finished hierarchy and pose.
    runtime_->refreshActive(*this);
}

Entity* Entity::find(std::string_view path) const {
    const Entity* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" equals "a/b", and an empty path returns this entity.
        if (part.empty()) continue;
        const Entity* next = nullptr;
        for (auto& c : current->children_)
            if (c->alive() && c->name_ == part) {
                // The first living match is final: if two children are named "a" and only the
                // second has "b", "a/b" finds nothing.
                next = c.get();
                break;
            }
        current = next;
    }
    return const_cast<Entity*>(current);
}

bool Entity::isChildOf(const Entity& ancestor) const {
    for (const Entity* e = parent_; e; e = e->parent_)
        if (e == &ancestor) return true;
    return false;
}

Component& Entity::attach(std::unique_ptr<Component> component, HookMask hooks) {
    Component& ref = *component;
    ref.entity_ = this;
    ref.hooks_ = hooks;
    ref.behaviour_ = dynamic_cast<Behaviour*>(&ref);
    components_.push_back(std::move(component));
    // The back pointer, hook mask and behaviour pointer must be set by now, since created and
    // enabled hooks may run inside this call.
    runtime_->componentAttached(ref);
    return ref;
}

Component* Entity::getComponentByTypeName(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->alive() && c->typeName() == typeName) return c.get();
    return nullptr;
}

void Entity::markDying() { cutLifeline(); }

}  // namespace sanctuary
