#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the NPC components and the NPC state behaviours.
void registerNpcTypes(ComponentRegistry& registry);

}  // namespace sanctuary
