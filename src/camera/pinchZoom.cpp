/*
 * Moves the rig along the camera's view by the change in finger distance since the previous touch
 * positions, and takes the move back if it ends too high or too low.
 */
#include "camera/pinchZoom.h"

#include <cmath>

#include "camera/TouchGestures.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

namespace sanctuary {

void pinchZoom::describe(Fields& f) {
    f.field("inSky", inSky);
    f.field("threshold", threshold);
    f.field("prevPosition", prevPosition);
    f.field("myCamera", myCamera);
}

void pinchZoom::onUpdate() {
    const Input& input = runtime().service<Input>();
    Entity* camera = myCamera.get();
    if (!inSky || input.touchCount() != 2 || !camera) return;
    const Touch& t0 = input.getTouch(0);
    const Touch& t1 = input.getTouch(1);
    const float before = TouchGestures::previousDistance(t0, t1);
    const float now = TouchGestures::currentDistance(t0, t1);
    if (!(std::fabs(before - now) > threshold)) return;
    prevPosition = transform().position();
    // Spreading moves forward: from 200 to 210 pixels is (200 - 210) * -0.05 = 0.5 units.
    const Vector3 next = prevPosition + camera->transform().forward() * ((before - now) * -0.05f);
    transform().setPosition(next);
    // The whole step is taken back, x and z included, so the rig does not slide along the height
    // limit.
    if (next.y > 50 || next.y < -40) transform().setPosition(prevPosition);
}

}  // namespace sanctuary
