#include "camera/lockPosition.h"

#include "platform/core/Entity.h"
#include "platform/scene/ComponentRegistry.h"

namespace sanctuary {

void lockPosition::onUpdate() {
    Transform& t = transform();
    Vector3 p = t.localPosition();
    if (p.y < 0.1f) t.setLocalPosition({p.x, 0, p.z});
}

SANCTUARY_REGISTER(lockPosition);

}  // namespace sanctuary
