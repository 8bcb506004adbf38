#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the component types of the navigation kind under their scene-file names.
void registerNavigationTypes(ComponentRegistry& registry);

}  // namespace sanctuary
