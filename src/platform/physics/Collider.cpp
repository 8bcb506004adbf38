/*
 * Forwards a collider's life cycle and setting changes to the physics world. A non-null slot_
 * means that the world holds the collider; without it changes send nothing, because registering
 * reads the current settings.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/Fields.h"

namespace sanctuary {

Collider::~Collider() {
    // Normally gone already through onDisable; this covers a collider freed while registered.
    if (slot_) runtime().service<PhysicsWorld>().removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    geometryChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // The walk starts at the own entity, so a body there wins over one on a parent.
    for (const Entity* e = &entity(); e; e = e->parent())
        for (auto& c : e->components())
            if (c->alive())
                if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->inSimulation()) return rb;
    return nullptr;
}

void Collider::describe(Fields& f) {
    f.field("isTrigger", isTrigger_);
    // Writing leaves isTrigger_ as it was, so the world needs a notice only after reading.
    if (f.reading()) geometryChanged();
}

void Collider::onEnable() { runtime().service<PhysicsWorld>().addCollider(*this); }

void Collider::onDisable() { runtime().service<PhysicsWorld>().removeCollider(*this); }

void Collider::geometryChanged() {
    if (slot_) runtime().service<PhysicsWorld>().colliderChanged(*this);
}

}  // namespace sanctuary
