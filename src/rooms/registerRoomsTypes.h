#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the room components (rooms, room members, the marker).
void registerRoomsTypes(ComponentRegistry& registry);

}  // namespace sanctuary
