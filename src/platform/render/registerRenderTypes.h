#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the component types of the render kind under their scene-file names.
void registerRenderTypes(ComponentRegistry& registry);

}  // namespace sanctuary
