#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Bounds.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct ColliderSlot;
}

// A shape of an entity in the physics world, solid or a trigger volume. While it
// is enabled on an active entity it takes part in contacts, trigger callbacks and
// queries. Its pose is its entity's world pose; sizes scale with the entity.
// A solid collider on an entity with a Rigidbody moves with that body; other
// colliders follow their transform (moved by a body above them, or static).
class Collider : public Behaviour {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };

    ~Collider() override;

    // A trigger reports enter, stay and exit instead of pushing things apart.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // The nearest enabled Rigidbody on this entity or its ancestors, or nullptr.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the shape, from the entity's current pose.
    virtual Bounds bounds() const = 0;
    virtual Shape shape() const = 0;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

protected:
    // Tells the world that the shape's geometry changed (a setter was called).
    void geometryChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    uint64_t order_ = 0;  // registration order in the world, kept for stable results
    physics_detail::ColliderSlot* slot_ = nullptr;
};

}  // namespace sanctuary
