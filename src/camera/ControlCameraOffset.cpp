/*
 * Places the entity where a camera's central ray meets the scene. The operation reads the camera
 * reference anew on each call, so the camera can be swapped between calls.
 */
#include "camera/ControlCameraOffset.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void ControlCameraOffset::describe(Fields& f) { f.field("myCam", myCam); }

void ControlCameraOffset::operations(Operations& o) {
    o.add("changePosition", this, &ControlCameraOffset::changePosition);
}

void ControlCameraOffset::changePosition() {
    Camera* cam = myCam.get();
    if (!cam) {
        runtime().log().warning("ControlCameraOffset on \"{0}\": no camera set", entity().name());
        return;
    }
    RaycastHit hit;
    // The hit is read only after a successful cast, since a miss leaves no point to move to.
    if (runtime().service<PhysicsWorld>().raycast(cam->viewportPointToRay({0.5f, 0.5f}), hit, 3000))
        transform().setPosition(hit.point);
}

}  // namespace sanctuary
