/*
 * Turns the touch pad's value into a displacement of the rigid body at each fixed step. The first
 * child supplies the directions, so turning that child changes the walking direction without
 * turning the body.
 */
#include "camera/PlayerMoveController.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/TouchPad.h"

namespace sanctuary {

void PlayerMoveController::describe(Fields& f) {
    f.field("leftController", leftController);
    f.field("speedMovements", speedMovements);
    f.field("_rigidbody", _rigidbody);
}

void PlayerMoveController::onStart() {
    // The entity's own body replaces an assigned one; without its own, the assigned one stays.
    if (Rigidbody* own = entity().getComponent<Rigidbody>()) _rigidbody = own;
}

void PlayerMoveController::onFixedUpdate() {
    Rigidbody* body = _rigidbody.get();
    TouchPad* pad = leftController.get();
    if (!body || !pad || entity().childCount() == 0) return;
    const Vector2 v = pad->value();
    if (v.x == 0 && v.y == 0) return;
    const Transform& pivot = entity().child(0).transform();
    // At 0.02 seconds per step and speed 5, a full push moves the body 0.1 units.
    const float step = runtime().time().fixedDeltaTime() * speedMovements;
    // Moved through the physics engine so the body still collides on its way.
    body->movePosition(body->position() + pivot.forward() * (v.y * step) + pivot.right() * (v.x * step));
}

}  // namespace sanctuary
