#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the component types of the animation kind under their scene-file names.
void registerAnimationTypes(ComponentRegistry& registry);

}  // namespace sanctuary
