/*
 * Offers toggle as an operation that drives the entity's active state from a stored flag.
 */
#include "ui/toggleEntity.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void toggleEntity::describe(Fields& f) { f.field("mySwitch", mySwitch); }

void toggleEntity::operations(Operations& o) { o.add("toggle", this, &toggleEntity::toggle); }

void toggleEntity::toggle() {
    // The flag decides, not the entity's real state: if it is false on an active entity, the first
    // toggle leaves that entity active.
    mySwitch = !mySwitch;
    entity().setActive(mySwitch);
}

}  // namespace sanctuary
