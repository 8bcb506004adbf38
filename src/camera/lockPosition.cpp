/*
 * Snaps low local heights to the floor, so 0.05 and -3 both become 0, while 0.1 stays.
 */
#include "camera/lockPosition.h"

#include "platform/core/Entity.h"

namespace sanctuary {

void lockPosition::onUpdate() {
    Transform& t = transform();
    Vector3 p = t.localPosition();
    if (p.y < 0.1f) t.setLocalPosition({p.x, 0, p.z});
}

}  // namespace sanctuary
