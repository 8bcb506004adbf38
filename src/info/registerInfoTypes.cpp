#include "info/registerInfoTypes.h"

#include "info/leftPanelManager.h"
#include "info/rightPanelManager.h"
#include "platform/core/ComponentRegistry.h"

namespace sanctuary {

void registerInfoTypes(ComponentRegistry& registry) {
    registry.add<leftPanelManager>();
    registry.add<rightPanelManager>();
}

}  // namespace sanctuary
