#include "camera/twoFingerTilt.h"

#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

namespace sanctuary {

void twoFingerTilt::describe(Fields& f) {
    f.field("fingerMaxDistance", fingerMaxDistance);
    f.field("tilt", tilt);
    f.field("startPoint", startPoint);
    f.field("angle", angle);
}

void twoFingerTilt::operations(Operations& o) { o.add("changeTilt", this, &twoFingerTilt::changeTilt); }

void twoFingerTilt::changeTilt(bool on) {
    tilt = on;
    if (!on) {
        const Vector3 e = transform().localEulerAngles();
        transform().setLocalEulerAngles({0, e.y, e.z});
    }
}

void twoFingerTilt::onUpdate() {
    const Input& input = runtime().service<Input>();
    if (!tilt || input.touchCount() != 2) return;
    const Touch& t0 = input.getTouch(0);
    const Touch& t1 = input.getTouch(1);
    const float d = Vector2::distance(t0.position, t1.position);
    runtime().log().info("Distance is {0}", d);
    if (!(d < fingerMaxDistance)) return;

    const Vector2 m = (t0.position + t1.position) * 0.5f;
    const bool pairBegun = t1.phase == TouchPhase::Began &&
                           (t0.phase == TouchPhase::Began || t0.phase == TouchPhase::Stationary ||
                            t0.phase == TouchPhase::Moved);
    if (pairBegun) startPoint = m;
    // A resting finger re-anchors the pair, which stops the tilt.
    if (t0.phase == TouchPhase::Stationary || t1.phase == TouchPhase::Stationary) startPoint = m;

    const float a = (startPoint - m).y;
    runtime().log().info("Tilt is : {0}", a);
    if (std::fabs(a) <= 50) return;
    const Vector3 e = transform().localEulerAngles();
    angle = e.x - a / MAX_DIFFERENCE;
    // Past straight down the pitch stops at 90; a pitch that went below level reads
    // back just under 360 and is set to level. 180..190 is left as it is.
    if (angle > 90) {
        if (angle < 180)
            angle = 90;
        else if (angle > 190)
            angle = 0;
    }
    transform().setLocalEulerAngles({angle, e.y, e.z});
}

}  // namespace sanctuary
