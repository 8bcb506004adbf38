/*
 * Turns the joystick's deflection into a displacement of a rigid body's entity at each physics
 * step. onStart settles which body is used, and onFixedUpdate then builds a local direction,
 * scales it by moveSpeed and the step time, and translates the body's transform directly instead
 * of applying a force.
 */
#include "camera/tabLeftJoysticPlayerController.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/Fields.h"
#include "platform/ui/OnScreenJoystick.h"

namespace sanctuary {

void tabLeftJoysticPlayerController::describe(Fields& f) {
    f.field("leftJoystick", leftJoystick);
    f.field("rotationTarget", rotationTarget);
    f.field("moveSpeed", moveSpeed);
    f.field("leftJoystickInput", leftJoystickInput);
    f.field("rigidBody", rigidBody);
}

void tabLeftJoysticPlayerController::onStart() {
    // The entity's own body replaces whatever the field held; without one, a body already set in
    // the field stays in use after the error.
    if (Rigidbody* own = entity().getComponent<Rigidbody>())
        rigidBody = own;
    else
        runtime().log().error("A RigidBody component is required on this game object.");
    if (!leftJoystick) runtime().log().error("The left joystick is not attached.");
    if (!rotationTarget) runtime().log().error("The target rotation game object is not attached.");
}

void tabLeftJoysticPlayerController::onFixedUpdate() {
    OnScreenJoystick* joystick = leftJoystick.get();
    Rigidbody* body = rigidBody.get();
    if (!joystick || !body) return;
    const Vector2 v = joystick->value();
    leftJoystickInput = {v.x, v.y, 0};
    if (v.x != 0 || v.y != 0) {
        const float theta = std::atan2(v.y, v.x);
        // A deflection of (0.6, 0.8) has sine 0.8 and cosine 0.6, giving (-0.64, 0, 0.36); a full
        // push right gives 1 along z.
        leftJoystickInput = {-v.y * std::fabs(std::sin(theta)), 0, v.x * std::fabs(std::cos(theta))};
    }
    const Vector3 world = transform().transformDirection(leftJoystickInput) * moveSpeed;
    // Taken in the body's own axes: when this component sits on the body's entity
    // its rotation is applied a second time.
    body->transform().translate(world * runtime().time().deltaTime(), Space::Self);
}

}  // namespace sanctuary
