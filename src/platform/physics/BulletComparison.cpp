/*
 * Casts a ray straight through the Bullet world behind a PhysicsWorld.
 */
#include "platform/physics/BulletComparison.h"

#include "platform/physics/PhysicsBackend.h"

namespace sanctuary {

using namespace physics_detail;

float bulletClosestRayDistance(PhysicsWorld& world, const Ray& ray, float maxDistance) {
    const btVector3 from = toBullet(ray.origin);
    const btVector3 to = from + toBullet(ray.direction) * maxDistance;
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    callback.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world.backend().world.rayTest(from, to, callback);
    // The fraction runs from 0 to 1 along the segment: 0.25 of 40 gives 10, a true distance if the
    // direction has unit length.
    return callback.hasHit() ? callback.m_closestHitFraction * maxDistance : -1.0f;
}

}  // namespace sanctuary
