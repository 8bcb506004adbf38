#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the component types of the camera and navigation components under their scene-file names.
void registerCameraTypes(ComponentRegistry& registry);

}  // namespace sanctuary
