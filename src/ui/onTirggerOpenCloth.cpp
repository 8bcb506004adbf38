/*
 * Mirrors trigger contact in the animator's bool parameter "start": entering sets it, leaving
 * clears it. The Animator is looked up on each event, and without one an error is logged and
 * nothing else happens.
 */
#include "ui/onTirggerOpenCloth.h"

#include "platform/animation/Animator.h"
#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"

namespace sanctuary {

void onTirggerOpenCloth::onTriggerEnter(Collider&) { setStart(true); }

void onTirggerOpenCloth::onTriggerExit(Collider&) { setStart(false); }

void onTirggerOpenCloth::setStart(bool value) {
    Animator* animator = entity().getComponent<Animator>();
    if (!animator) {
        runtime().log().error("onTirggerOpenCloth on \"{0}\": the object has no animation controller", entity().name());
        return;
    }
    animator->setBool("start", value);
}

}  // namespace sanctuary
