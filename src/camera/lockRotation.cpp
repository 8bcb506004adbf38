/*
 * Limits pitch after the fact: each frame it reads the angle and writes only when the angle lies
 * strictly inside a forbidden window.
 */
#include "camera/lockRotation.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"

namespace sanctuary {

void lockRotation::describe(Fields& f) {
    f.field("topAngle", topAngle);
    f.field("botAngle", botAngle);
}

void lockRotation::onUpdate() {
    Transform& t = transform();
    const float e = t.eulerAngles().x;
    const Vector3 local = t.localEulerAngles();
    // With topAngle 300 and botAngle 60, a pitch of 290 goes to 300 and one of 70 goes to 60; 350
    // and 10 are left alone.
    if (e < topAngle && e > topAngle - 80) {
        runtime().log().info("top angle{0}", e);
        t.setLocalRotation(Quaternion::euler(topAngle, local.y, local.z));
    } else if (e > botAngle && e < botAngle + 80) {
        runtime().log().info("bot angle is {0}", e);
        t.setLocalRotation(Quaternion::euler(botAngle, local.y, local.z));
    }
}

}  // namespace sanctuary
