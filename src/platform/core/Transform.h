#pragma once

#include <cstdint>

#include "platform/core/Bounds.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class Entity;

enum class Space { World, Self };

// The pose of one entity: local position, rotation and scale relative to the
// parent, and the world pose derived from them (cached, refreshed on demand).
// The hierarchy itself lives on `Entity`; parent() and child() here follow it.
class Transform {
public:
    explicit Transform(Entity& owner) : entity_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Entity& entity() const { return *entity_; }
    Transform* parent() const;
    int childCount() const;
    // The child at `index` in child order; asserts on a bad index.
    Transform& child(int index) const;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion q);
    void setLocalScale(Vector3 s);
    void setLocalEulerAngles(Vector3 degrees) { setLocalRotation(Quaternion::euler(degrees)); }

    Vector3 position() const;
    Quaternion rotation() const;
    // World scale as the product of the scales up the chain (ignores skew).
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(Vector3 p);
    void setRotation(Quaternion q);
    void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::euler(degrees)); }
    void setPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;
    // The world-space box around a box given in local space (centre, full size),
    // turned and scaled by this transform.
    Bounds transformBounds(Vector3 localCenter, Vector3 localSize) const;
    Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 inverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }

    // Moves by `delta`, given in world axes or in this transform's own axes.
    void translate(Vector3 delta, Space space = Space::Self);
    // Turns by Euler angles `degrees`, about world axes or own axes.
    void rotate(Vector3 degrees, Space space = Space::Self);
    void rotateAround(Vector3 point, Vector3 axis, float degrees);
    // Turns so that forward points at `target`.
    void lookAt(Vector3 target, Vector3 worldUp = Vector3::up());

    // Rises when the world pose of this transform may have changed (own or an
    // ancestor's change): at least once between two reads of the world pose, so
    // moves made while the pose is stale may count once. Lets other systems
    // (physics) notice moves cheaply.
    uint32_t changeCount() const { return changeCount_; }

    // Called by Entity when the parent changes: the local pose stays, the world pose follows.
    void parentChanged() { markDirty(); }

    // A watched transform reports its moves (own or an ancestor's) and its
    // entity's layer changes: it is put once on the runtime's list of moved
    // transforms until its watcher takes the list (the physics world watches
    // the entities of static colliders, so a step visits only those that moved).
    void setWatched(bool watched);
    bool watched() const { return watched_; }

private:
    friend class Runtime;
    friend class Entity;
    void report();
    void markDirty();
    void refresh() const;

    Entity* entity_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    uint32_t changeCount_ = 0;
    bool watched_ = false;
    bool reported_ = false;  // on the runtime's moved list

    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
};

}  // namespace sanctuary
