#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class Entity;
class OnScreenJoystick;
class Rigidbody;

// Walks a rigid body's entity with the on-screen joystick at each physics step:
// the joystick's right deflection drives along the local +z axis, its forward
// deflection along local -x, each scaled by its share of the deflection.
class tabLeftJoysticPlayerController : public Behaviour {
    SANCTUARY_COMPONENT(tabLeftJoysticPlayerController)
public:
    Ref<OnScreenJoystick> leftJoystick;
    // Only checked for presence (an error is logged when missing).
    Ref<Entity> rotationTarget;
    // Units per second.
    float moveSpeed = 6;
    // The movement vector of the current step, in this entity's own axes.
    Vector3 leftJoystickInput;
    // The body moved; its own entity's, taken before the first frame.
    Ref<Rigidbody> rigidBody;

    void onStart() override;
    void onFixedUpdate() override;
    void describe(Fields& f) override;
};

}  // namespace sanctuary
