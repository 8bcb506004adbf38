/*
 * Switches the first child on trigger enter and exit; an entity without children is left alone.
 */
#include "info/openPOI.h"

#include "platform/core/Entity.h"

namespace sanctuary {

void openPOI::onTriggerEnter(Collider&) {
    if (entity().childCount() > 0) entity().child(0).setActive(true);
}

void openPOI::onTriggerExit(Collider&) {
    if (entity().childCount() > 0) entity().child(0).setActive(false);
}

}  // namespace sanctuary
