#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the component types of the physics kind under their scene-file names.
void registerPhysicsTypes(ComponentRegistry& registry);

}  // namespace sanctuary
