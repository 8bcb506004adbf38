/*
 * Drives the listed entities from its own enable and disable events. No earlier state is kept, so
 * disabling also switches on entities that were inactive before.
 */
#include "ui/extraAnimation.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"

namespace sanctuary {

void extraAnimation::describe(Fields& f) { f.field("objectsToHide", objectsToHide); }

void extraAnimation::onEnable() { setAll(false); }

void extraAnimation::onDisable() { setAll(true); }

void extraAnimation::setAll(bool active) {
    for (auto& e : objectsToHide)
        if (Entity* target = e.get()) target->setActive(active);
}

}  // namespace sanctuary
