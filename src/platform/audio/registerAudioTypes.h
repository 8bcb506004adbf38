#pragma once

namespace sanctuary {

class ComponentRegistry;

// Registers the audio kind's component types (AudioSource).
void registerAudioTypes(ComponentRegistry& registry);

}  // namespace sanctuary
