#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the info dots', narration's, touch selection's and guided tour's component types.
void registerInfoTypes(ComponentRegistry& registry);

}  // namespace sanctuary
