/*
 * Turns its entity by the twist of two fingers, working afresh from the current local rotation
 * each frame.
 */
#include "camera/twoFingerRotate.h"

#include <cmath>

#include "camera/TouchGestures.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

namespace sanctuary {

void twoFingerRotate::describe(Fields& f) {
    f.field("inSky", inSky);
    f.field("minTurnAngle", minTurnAngle);
    f.field("desiredRotation", desiredRotation);
}

void twoFingerRotate::onUpdate() {
    // Cleared before the early returns, so a frame without a twist leaves zeros in the shared
    // values and not the last gesture's.
    turnAngle = 0;
    turnAngleDelta = 0;
    const Input& input = runtime().service<Input>();
    if (!inSky || input.touchCount() != 2) return;
    const Touch& t0 = input.getTouch(0);
    const Touch& t1 = input.getTouch(1);
    if (TouchGestures::IsPointerOverUIObject(runtime(), t0)) return;
    desiredRotation = transform().localRotation();
    if (t0.phase != TouchPhase::Moved && t1.phase != TouchPhase::Moved) return;
    turnAngle = TouchGestures::Angle(t0.position, t1.position);
    turnAngleDelta = TouchGestures::turnDelta(t0, t1);
    // With the default threshold, a 2 degree twist becomes about 1.57 and turns the entity by
    // -1.57; one of 0.4 is zeroed and leaves the rotation unchanged.
    if (std::fabs(turnAngleDelta) > minTurnAngle) {
        turnAngleDelta *= pinchTurnRatio;
    } else {
        turnAngleDelta = 0;
        turnAngle = 0;
    }
    desiredRotation = desiredRotation * Quaternion::euler(0, -turnAngleDelta, 0);
    transform().setLocalRotation(desiredRotation);
}

}  // namespace sanctuary
