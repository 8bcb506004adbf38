#pragma once

#include <cstdint>

#include "platform/core/Quaternion.h"

namespace sanctuary {

class Entity;
class PhysicsLayers;

// Small geometry and layer helpers.
namespace ExtensionMethods {

// The set of physics layers that collide with the entity's layer.
uint32_t GetCollisionLayerMask(const Entity& entity, const PhysicsLayers& layers);
// Whether `layerMask` includes `layer` (0..31).
bool Contains(uint32_t layerMask, int layer);
// `q` scaled to unit length; `q` must not be zero.
Quaternion GetNormalized(Quaternion q);

}  // namespace ExtensionMethods

}  // namespace sanctuary
