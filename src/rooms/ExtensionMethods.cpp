/*
 * Stateless helpers for layer masks and quaternions that work on their arguments alone.
 */
#include "rooms/ExtensionMethods.h"

#include <cmath>

#include "platform/core/Entity.h"
#include "platform/physics/PhysicsLayers.h"

namespace sanctuary::ExtensionMethods {

uint32_t GetCollisionLayerMask(const Entity& entity, const PhysicsLayers& layers) {
    return layers.collisionMask(entity.layer());
}

// Setting a bit that is already set leaves a mask unchanged: with mask 0b0110, layer 2 gives
// 0b0110 and so true, while layer 0 gives 0b0111 and so false.
bool Contains(uint32_t layerMask, int layer) { return (layerMask | (1u << layer)) == layerMask; }

Quaternion GetNormalized(Quaternion q) {
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

}  // namespace sanctuary::ExtensionMethods
