/*
 * Turns a ray hit on a marker into a location change: the entity found at start supplies the
 * mainManager that receives the index and name, and a routine does the delayed hiding.
 */
#include "info/pointOfInterest.h"

#include "info/mainManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"

namespace sanctuary {

void pointOfInterest::describe(Fields& f) {
    f.field("POIindex", POIindex);
    f.field("locationName", locationName);
    f.field("myGameManager", myGameManager);
}

// Replaces whatever the described field held, so the lookup by name decides the target.
void pointOfInterest::onStart() { myGameManager = runtime().find("GameManager"); }

void pointOfInterest::OnRayHit() {
    Entity* parent = entity().parent();
    if (parent)
        if (auto* animator = parent->getComponent<Animator>()) animator->play("Scaled");
    if (myGameManager)
        if (auto* manager = myGameManager->getComponent<mainManager>()) manager->updateLocation(POIindex, locationName);
    // The routine runs on this component; hiding the parent ends it too, after its work.
    startRoutine(hideAfterDelay());
}

Routine pointOfInterest::hideAfterDelay() {
    co_await seconds(hideDelay);
    // The parent is fetched again after the wait, because it may have changed meanwhile.
    if (Entity* parent = entity().parent()) parent->setActive(false);
}

}  // namespace sanctuary
