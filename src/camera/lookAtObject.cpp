#include "camera/lookAtObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace sanctuary {

void lookAtObject::describe(Fields& f) { f.field("objectToLookAt", objectToLookAt); }

void lookAtObject::onStart() {
    if (!objectToLookAt) objectToLookAt = engine().find("MainCamera");
}

void lookAtObject::onUpdate() {
    Entity* target = objectToLookAt.get();
    if (!target) return;
    Transform& t = transform();
    t.lookAt(target->transform().position(), Vector3::up());
    t.setEulerAngles({0, t.eulerAngles().y, 0});
}

SANCTUARY_REGISTER(lookAtObject);

}  // namespace sanctuary
