/*
 * Pulls the world position back inside the square; a position of exactly 35 passes, and an entity
 * within bounds is not written to.
 */
#include "camera/joystickBoundaries.h"

#include "platform/core/Entity.h"

namespace sanctuary {

void joystickBoundaries::onUpdate() {
    Transform& t = transform();
    Vector3 p = t.position();
    if (p.x > 35)
        p.x = 34.9f;
    else if (p.x < -35)
        p.x = -34.9f;
    else if (p.z > 35)
        p.z = 34.9f;
    else if (p.z < -35)
        p.z = -34.9f;
    else
        return;
    t.setPosition(p);
}

}  // namespace sanctuary
