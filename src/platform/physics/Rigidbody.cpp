/*
 * Keeps a body's settings and requested motion, and tells PhysicsWorld what kind of change was
 * made. The setters store the new value first and notify afterwards, so the world finds it already
 * in place when bodyChanged runs. Current velocities and the sleeping state are read back from the
 * world, while the pose lives in the entity's transform. A body joins the world in onEnable and
 * leaves it in onDisable, or in the destructor if it still has a slot.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/Fields.h"

namespace sanctuary {

Rigidbody::~Rigidbody() {
    // A null slot_ means the body is not in the simulation, so there is nothing to take out.
    if (slot_) runtime().service<PhysicsWorld>().removeBody(*this);
}

void Rigidbody::setMass(float mass) {
    // The floor keeps the mass above zero, so dividing by it stays finite: 0 and -2 are both
    // stored as 1e-7.
    mass_ = std::max(mass, 1e-7f);
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Mass);
}

void Rigidbody::setDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Damping);
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Damping);
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    // Switching gravity on cancels an earlier sleep request; switching it off leaves that request
    // as it is.
    if (on) sleepRequested_ = false;
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Gravity);
}

void Rigidbody::setKinematic(bool kinematic) {
    // Without this return, setting the same value again would wipe the velocities below.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    velocity_ = angularVelocity_ = Vector3::zero();
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Kinematic);
}

void Rigidbody::setConstraints(int32_t word) {
    constraints_ = word;
    // Word 116 is 64 + 32 + 16 + 4: it clears velocity y and all three angular axes. Word -15 has
    // bits 1 to 3 clear and bits 4 to 6 set, so it stops rotation only.
    for (int axis = 0; axis < 3; ++axis) {
        if (freezesPosition(axis)) velocity_[axis] = 0;
        if (freezesRotation(axis)) angularVelocity_[axis] = 0;
    }
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Constraints);
}

Vector3 Rigidbody::velocity() const { return runtime().service<PhysicsWorld>().bodyVelocity(*this, false); }

Vector3 Rigidbody::angularVelocity() const { return runtime().service<PhysicsWorld>().bodyVelocity(*this, true); }

void Rigidbody::setVelocity(Vector3 velocity) {
    for (int axis = 0; axis < 3; ++axis)
        if (freezesPosition(axis)) velocity[axis] = 0;
    velocity_ = velocity;
    // The linear and angular setters send the same Velocity change, so the other vector is first
    // refreshed from the world; the stored copy may be older than the simulated one.
    angularVelocity_ = angularVelocity();
    sleepRequested_ = false;
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Velocity);
}

void Rigidbody::setAngularVelocity(Vector3 radiansPerSecond) {
    for (int axis = 0; axis < 3; ++axis)
        if (freezesRotation(axis)) radiansPerSecond[axis] = 0;
    angularVelocity_ = radiansPerSecond;
    velocity_ = velocity();
    sleepRequested_ = false;
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Velocity);
}

Vector3 Rigidbody::position() const { return transform().position(); }

Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::setPosition(Vector3 position) {
    transform().setPosition(position);
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Pose);
}

void Rigidbody::setRotation(Quaternion rotation) {
    transform().setRotation(rotation);
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Pose);
}

void Rigidbody::movePosition(Vector3 position) {
    // Only the request is recorded here; unlike setPosition, the transform is not touched.
    moveRequested_ = true;
    moveTarget_ = position;
    sleepRequested_ = false;
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Move);
}

void Rigidbody::sleep() {
    sleepRequested_ = true;
    velocity_ = angularVelocity_ = Vector3::zero();
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Sleep);
}

void Rigidbody::wakeUp() {
    sleepRequested_ = false;
    runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Wake);
}

bool Rigidbody::isSleeping() const { return runtime().service<PhysicsWorld>().bodySleeping(*this); }

void Rigidbody::describe(Fields& f) {
    f.field("mass", mass_);
    f.field("drag", drag_);
    f.field("angularDrag", angularDrag_);
    f.field("useGravity", useGravity_);
    f.field("isKinematic", isKinematic_);
    f.field("constraints", constraints_);
    if (f.reading()) {
        mass_ = std::max(mass_, 1e-7f);
        // A body already in the world reports its loaded values with one notification. Outside the
        // world, the stored fields wait until the body is added.
        if (slot_) runtime().service<PhysicsWorld>().bodyChanged(*this, PhysicsWorld::BodyChange::Kinematic);
    }
}

void Rigidbody::onEnable() { runtime().service<PhysicsWorld>().addBody(*this); }

void Rigidbody::onDisable() { runtime().service<PhysicsWorld>().removeBody(*this); }

}  // namespace sanctuary
