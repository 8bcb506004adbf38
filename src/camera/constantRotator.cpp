#include "camera/constantRotator.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace sanctuary {

void constantRotator::describe(Fields& f) {
    f.field("speedx", speedx);
    f.field("speedy", speedy);
    f.field("speedz", speedz);
}

void constantRotator::onUpdate() {
    const float dt = engine().time().deltaTime();
    transform().rotate({speedx * dt, speedy * dt, speedz * dt}, Space::Self);
}

SANCTUARY_REGISTER(constantRotator);

}  // namespace sanctuary
