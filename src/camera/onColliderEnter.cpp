/*
 * Turns trigger entry and exit by the player into one call of show, which tolerates an unset
 * billboard or plane.
 */
#include "camera/onColliderEnter.h"

#include "camera/lookAtObject.h"
#include "platform/core/Entity.h"
#include "platform/physics/Collider.h"
#include "platform/core/Fields.h"

namespace sanctuary {

void onColliderEnter::describe(Fields& f) {
    f.field("lookAtScript", lookAtScript);
    f.field("UIPlane", UIPlane);
}

void onColliderEnter::onTriggerEnter(Collider& other) {
    if (other.entity().compareTag("Player")) show(true);
}

void onColliderEnter::onTriggerExit(Collider& other) {
    if (other.entity().compareTag("Player")) show(false);
}

void onColliderEnter::show(bool planeActive) {
    // Enabled on exit too, so leaving the volume never switches the billboard off.
    if (lookAtObject* billboard = lookAtScript.get()) billboard->setEnabled(true);
    if (Entity* plane = UIPlane.get()) plane->setActive(planeActive);
}

}  // namespace sanctuary
