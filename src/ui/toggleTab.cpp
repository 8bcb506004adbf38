/*
 * Publishes three fields and three operation names for scene bindings. The bound methods have
 * empty bodies, so calling them leaves tabOpen as it was.
 */
#include "ui/toggleTab.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void toggleTab::describe(Fields& f) {
    f.field("tabAnimation", tabAnimation);
    f.field("buttonAnimation", buttonAnimation);
    f.field("tabOpen", tabOpen);
}

void toggleTab::operations(Operations& o) {
    o.add("toggle", this, &toggleTab::toggle);
    o.add("openTab", this, &toggleTab::openTab);
    o.add("closeTab", this, &toggleTab::closeTab);
}

}  // namespace sanctuary
