#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the component types of the UI kind under their scene-file names.
void registerUiTypes(ComponentRegistry& registry);

}  // namespace sanctuary
