/*
 * Finds a target once, then each frame turns fully towards it and drops the pitch and roll. If the
 * target is gone, the last heading stays.
 */
#include "camera/lookAtObject.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"

namespace sanctuary {

void lookAtObject::describe(Fields& f) { f.field("objectToLookAt", objectToLookAt); }

void lookAtObject::onStart() {
    if (!objectToLookAt) objectToLookAt = runtime().find("MainCamera");
}

void lookAtObject::onUpdate() {
    Entity* target = objectToLookAt.get();
    if (!target) return;
    Transform& t = transform();
    t.lookAt(target->transform().position(), Vector3::up());
    t.setEulerAngles({0, t.eulerAngles().y, 0});
}

}  // namespace sanctuary
