#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

namespace physics_detail {
struct BodySlot;
}

// Flag values of a rigid body's constraint word. Any int32 word is accepted as
// it stands (the sky view uses -15, the ground view 116); only these bits act.
namespace RigidbodyConstraints {
inline constexpr int32_t None = 0;
inline constexpr int32_t FreezePositionX = 2;
inline constexpr int32_t FreezePositionY = 4;
inline constexpr int32_t FreezePositionZ = 8;
inline constexpr int32_t FreezeRotationX = 16;
inline constexpr int32_t FreezeRotationY = 32;
inline constexpr int32_t FreezeRotationZ = 64;
inline constexpr int32_t FreezePosition = 14;
inline constexpr int32_t FreezeRotation = 112;
inline constexpr int32_t FreezeAll = 126;
}  // namespace RigidbodyConstraints

// Moves its entity by simulation. The solid colliders on the same entity form its
// shape (centre of mass at the entity's origin). Dynamic bodies fall, collide and
// are pushed; kinematic bodies follow their transform and push others. Poses are
// copied from the transform before each physics step and back after it.
// Velocities are world units per second; angular velocity is radians per second.
class Rigidbody : public Behaviour {
    SANCTUARY_COMPONENT(Rigidbody)
public:
    ~Rigidbody() override;

    // Kilograms, > 0.
    float mass() const { return mass_; }
    void setMass(float mass);
    // Linear and angular drag: velocity shrinks by 1 / (1 + drag * step) per step.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    // Gravity on or off; switching it on wakes the body.
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // A kinematic body is moved only by its transform and movePosition.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    // The constraint word, returned as it was set (see RigidbodyConstraints).
    int32_t constraints() const { return constraints_; }
    void setConstraints(int32_t word);
    bool freezesPosition(int axis) const { return (constraints_ >> (1 + axis)) & 1; }
    bool freezesRotation(int axis) const { return (constraints_ >> (4 + axis)) & 1; }

    Vector3 velocity() const;
    // Sets the linear velocity (frozen axes stay 0) and wakes the body.
    void setVelocity(Vector3 velocity);
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 radiansPerSecond);

    // The body's world pose (its entity's, as of the last sync).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports the body and its entity at once, keeping the velocity; wakes it.
    void setPosition(Vector3 position);
    void setRotation(Quaternion rotation);
    // Moves the body to `position` during the next physics step: a kinematic body
    // is carried there, a dynamic one travels there at the speed that takes one
    // step, so that what is in the way stops or is pushed by it. Wakes the body.
    void movePosition(Vector3 position);

    // Puts the body to rest (velocities 0) until something wakes it: wakeUp, a
    // velocity, a move, gravity switched on, or a moving body touching it.
    void sleep();
    void wakeUp();
    bool isSleeping() const;
    // True while the body takes part in the simulation (enabled on an active entity).
    bool inSimulation() const { return slot_ != nullptr; }

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int32_t constraints_ = RigidbodyConstraints::None;
    // Kept while the body is outside the world, and as the source when it enters.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    bool sleepRequested_ = false;
    bool moveRequested_ = false;
    Vector3 moveTarget_;
    physics_detail::BodySlot* slot_ = nullptr;
};

}  // namespace sanctuary
