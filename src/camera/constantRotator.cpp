/*
 * Turns the entity a little each frame, scaled by the frame time so the rate doesn't depend on
 * frame rate: 90 degrees per second over 0.02 seconds gives 1.8 degrees.
 */
#include "camera/constantRotator.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"

namespace sanctuary {

void constantRotator::describe(Fields& f) {
    f.field("speedx", speedx);
    f.field("speedy", speedy);
    f.field("speedz", speedz);
}

void constantRotator::onUpdate() {
    const float dt = runtime().time().deltaTime();
    transform().rotate({speedx * dt, speedy * dt, speedz * dt}, Space::Self);
}

}  // namespace sanctuary
