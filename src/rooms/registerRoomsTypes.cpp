/*
 * Hands the room, room member and marker component types to the registry passed in, and keeps no
 * state itself.
 */
#include "rooms/registerRoomsTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "rooms/DisableWithRoom.h"
#include "rooms/DisablingRoom.h"
#include "rooms/ReferencedFrom.h"

namespace sanctuary {

void registerRoomsTypes(ComponentRegistry& registry) {
    registry.add<DisablingRoom>();
    registry.add<DisableWithRoom>();
    registry.add<ReferencedFrom>();
}

}  // namespace sanctuary
