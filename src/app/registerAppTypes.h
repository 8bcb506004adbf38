#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the component types of the app shell under their scene-file names.
void registerAppTypes(ComponentRegistry& registry);

}  // namespace sanctuary
