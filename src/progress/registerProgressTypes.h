#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the component types of the progress and award components under their scene-file names.
void registerProgressTypes(ComponentRegistry& registry);

}  // namespace sanctuary
