/*
 * Polls for a single touch each frame and passes it on, by way of a physics ray, to the
 * pointOfInterest under the finger.
 */
#include "info/POIraycast.h"

#include "info/pointOfInterest.h"
#include "platform/core/Entity.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace sanctuary {

void POIraycast::onUpdate() {
    Input& input = runtime().service<Input>();
    if (input.touchCount() != 1) return;
    Camera* camera = Camera::main(runtime());
    if (!camera) return;
    RaycastHit hit;
    if (!runtime().service<PhysicsWorld>().raycast(camera->screenPointToRay(input.getTouch(0).position), hit,
                                                   maxDistance))
        return;
    // No touch phase is checked, so a finger resting on the object calls OnRayHit() again on each
    // frame.
    if (auto* poi = hit.entity->getComponent<pointOfInterest>()) poi->OnRayHit();
}

}  // namespace sanctuary
