/*
 * Applies the axis reading directly as a yaw angle, without scaling it by frame time.
 */
#include "camera/cameraBehaviour.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/input/Input.h"

namespace sanctuary {

void cameraBehaviour::onUpdate() { transform().rotate({0, runtime().service<Input>().getAxis("Mouse X"), 0}, Space::Self); }

}  // namespace sanctuary
