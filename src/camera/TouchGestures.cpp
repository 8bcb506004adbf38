/*
 * Derives two-finger turn and pinch measures from touch positions alone, keeping no state between
 * frames. The previous frame is rebuilt by subtracting each touch's movement from its position.
 */
#include "camera/TouchGestures.h"

#include "platform/core/Component.h"
#include "platform/core/Mathf.h"
#include "platform/core/Runtime.h"
#include "platform/ui/EventSystem.h"

namespace sanctuary {

bool TouchGestures::IsPointerOverUIObject(Runtime& runtime, const Touch& touch) {
    EventSystem* events = runtime.findService<EventSystem>();
    if (!events) return false;
    return !events->raycastAll(touch.position).empty();
}

float TouchGestures::Angle(Vector2 a, Vector2 b) {
    const Vector2 v = b - a;
    // The unsigned angle stops at 180, so the sign of v.y tells the halves apart: straight up
    // gives 90, straight down 360 - 90 = 270.
    const float unsignedAngle = Vector2::angle(v, {1, 0});
    // Below the +x axis the unsigned angle is measured the other way round.
    return v.y < 0 ? 360.0f - unsignedAngle : unsignedAngle;
}

float TouchGestures::turnDelta(const Touch& t0, const Touch& t1) {
    const float now = Angle(t0.position, t1.position);
    const float before = Angle(t0.position - t0.deltaPosition, t1.position - t1.deltaPosition);
    // A plain difference would jump at the +x axis: from 350 to 10 degrees is a turn of 20, not
    // -340.
    return Mathf::deltaAngle(before, now);
}

float TouchGestures::previousDistance(const Touch& t0, const Touch& t1) {
    return Vector2::distance(t0.position - t0.deltaPosition, t1.position - t1.deltaPosition);
}

float TouchGestures::currentDistance(const Touch& t0, const Touch& t1) {
    return Vector2::distance(t0.position, t1.position);
}

}  // namespace sanctuary
