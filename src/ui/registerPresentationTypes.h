#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the component types of the presentation helpers under their scene-file names.
void registerPresentationTypes(ComponentRegistry& registry);

}  // namespace sanctuary
