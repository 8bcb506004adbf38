#pragma once

#include "platform/core/Ray.h"

namespace sanctuary {

class PhysicsWorld;

// For benchmarks: Bullet's own closest-hit ray test on `world`'s objects, with
// the same ray algorithm but none of our masks, trigger filter or mapping to
// colliders. Returns the distance to the hit, or -1 when nothing is hit.
float bulletClosestRayDistance(PhysicsWorld& world, const Ray& ray, float maxDistance);

}  // namespace sanctuary
