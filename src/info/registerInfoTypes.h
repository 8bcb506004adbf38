#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the component types of the info dots and side panels under their scene-file names.
void registerInfoTypes(ComponentRegistry& registry);

}  // namespace sanctuary
