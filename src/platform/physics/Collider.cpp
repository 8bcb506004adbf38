#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Fields.h"

namespace sanctuary {

Collider::~Collider() {
    // Normally gone already through onDisable; this covers a collider freed while registered.
    if (slot_) engine().physics().removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    geometryChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Entity* e = &entity(); e; e = e->parent())
        for (auto& c : e->components())
            if (c->alive())
                if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->inSimulation()) return rb;
    return nullptr;
}

void Collider::describe(Fields& f) {
    f.field("isTrigger", isTrigger_);
    if (f.reading()) geometryChanged();
}

void Collider::onEnable() { engine().physics().addCollider(*this); }

void Collider::onDisable() { engine().physics().removeCollider(*this); }

void Collider::geometryChanged() {
    if (slot_) engine().physics().colliderChanged(*this);
}

}  // namespace sanctuary
