#include "ui/toggleEntity.h"

#include "platform/core/Entity.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Operations.h"

namespace sanctuary {

void toggleEntity::describe(Fields& f) { f.field("mySwitch", mySwitch); }

void toggleEntity::operations(Operations& o) { o.add("toggle", this, &toggleEntity::toggle); }

void toggleEntity::toggle() {
    mySwitch = !mySwitch;
    entity().setActive(mySwitch);
}

SANCTUARY_REGISTER(toggleEntity);

}  // namespace sanctuary
