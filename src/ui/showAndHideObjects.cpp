/*
 * Turns trigger enter and exit into one call of apply, which gives the two lists opposite active
 * states.
 */
#include "ui/showAndHideObjects.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"

namespace sanctuary {

void showAndHideObjects::describe(Fields& f) {
    f.field("enterToHide", enterToHide);
    f.field("enterToShow", enterToShow);
}

void showAndHideObjects::onTriggerEnter(Collider&) { apply(true); }

void showAndHideObjects::onTriggerExit(Collider&) { apply(false); }

void showAndHideObjects::apply(bool inside) {
    for (auto& e : enterToHide)
        if (Entity* target = e.get()) target->setActive(!inside);
    // Runs second, so an entity that is in both lists ends in the state meant for enterToShow.
    for (auto& e : enterToShow)
        if (Entity* target = e.get()) target->setActive(inside);
}

}  // namespace sanctuary
