#include "progress/registerProgressTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "progress/PlayerData.h"

namespace sanctuary {

void registerProgressTypes(ComponentRegistry& registry) {
    registry.add<PlayerData>();
}

}  // namespace sanctuary
