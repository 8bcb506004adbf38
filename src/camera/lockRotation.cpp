#include "camera/lockRotation.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace sanctuary {

void lockRotation::describe(Fields& f) {
    f.field("topAngle", topAngle);
    f.field("botAngle", botAngle);
}

void lockRotation::onUpdate() {
    Transform& t = transform();
    const float e = t.eulerAngles().x;
    const Vector3 local = t.localEulerAngles();
    if (e < topAngle && e > topAngle - 80) {
        engine().log().info("top angle{0}", e);
        t.setLocalRotation(Quaternion::euler(topAngle, local.y, local.z));
    } else if (e > botAngle && e < botAngle + 80) {
        engine().log().info("bot angle is {0}", e);
        t.setLocalRotation(Quaternion::euler(botAngle, local.y, local.z));
    }
}

SANCTUARY_REGISTER(lockRotation);

}  // namespace sanctuary
