#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the component types of every app folder (app shell, progress, info,
// camera, NPCs, rooms, presentation helpers). The platform's own types are
// registered by the Engine itself.
void registerComponentTypes(ComponentRegistry& registry);

}  // namespace sanctuary
