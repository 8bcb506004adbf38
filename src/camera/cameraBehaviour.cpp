#include "camera/cameraBehaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"

namespace sanctuary {

void cameraBehaviour::onUpdate() { transform().rotate({0, engine().input().getAxis("Mouse X"), 0}, Space::Self); }

SANCTUARY_REGISTER(cameraBehaviour);

}  // namespace sanctuary
