#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsLayers.h"

namespace sanctuary {

class Collider;
class Runtime;
class Entity;
class Rigidbody;

namespace physics_detail {
struct BodySlot;
struct ColliderSlot;
struct TriggerPair;
}  // namespace physics_detail

// The nearest hit of a ray cast.
struct RaycastHit {
    Collider* collider = nullptr;
    Entity* entity = nullptr;        // the collider's entity
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
    Vector3 point;                   // world units
    Vector3 normal;                  // unit surface normal at the point
    float distance = 0;              // from the ray's origin, world units
};

// Whether queries see trigger colliders.
enum class QueryTriggers { Collide, Ignore };

// The engine's physics service: the simulated world of colliders and rigid
// bodies, layer set-up, ray and overlap queries and trigger callbacks. Owned by
// the Engine; main thread only. The engine calls step() once per physics step,
// after the physics-step hooks: poses are copied from transforms, the simulation
// advances, poses are copied back, then trigger callbacks run.
//
// Trigger callbacks: for each pair of touching colliders of which at least one
// is a trigger and at least one moves with a rigid body, on layers the matrix
// lets touch, per step: enters (pairs new this step), then stays (every pair
// inside, new ones included), then exits, each group in registration order of
// the colliders. The started, enabled behaviours of both entities are called. A collider
// that is disabled or deactivated inside exits at once; a destroyed one when it
// is taken down, or within the step whose handler destroyed it.
//
// Queries see the poses of the last step or registration; syncTransforms()
// brings in transform moves made since.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Runtime& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static constexpr float infinity = std::numeric_limits<float>::infinity();

    PhysicsLayers& layers() { return layers_; }
    const PhysicsLayers& layers() const { return layers_; }

    // World units per second squared; (0, -9.81, 0) by default.
    Vector3 gravity() const { return gravity_; }
    void setGravity(Vector3 gravity);

    // The nearest collider along `ray` within `maxDistance` on the layers of
    // `layerMask`; colliders that contain the ray's origin are not hit.
    // False (and `hit` untouched) when nothing is hit.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = infinity,
                 uint32_t layerMask = PhysicsLayers::defaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider overlapping the box (centre, half extents, rotation) on the
    // layers of `layerMask`, each once, in registration order.
    std::vector<Collider*> overlapBox(Vector3 center, Vector3 halfExtents,
                                      Quaternion rotation = Quaternion::identity(),
                                      uint32_t layerMask = PhysicsLayers::allLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);

    // One physics step of `dt` seconds (> 0): sync in, simulate, sync out, triggers.
    void step(float dt);
    // Copies moved transforms, changed layers and the matrix into the world now.
    void syncTransforms();

    // Number of colliders and bodies taking part in the simulation.
    int colliderCount() const;
    int bodyCount() const;

    // --- used by Collider and Rigidbody ---
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderChanged(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    // Kind of change to a registered body.
    enum class BodyChange { Mass, Damping, Gravity, Kinematic, Constraints, Velocity, Pose, Move, Sleep, Wake };
    void bodyChanged(Rigidbody& body, BodyChange change);
    bool bodySleeping(const Rigidbody& body) const;
    Vector3 bodyVelocity(const Rigidbody& body, bool angular) const;

    // The backend's state; only the physics folder's sources know its type.
    struct Backend;
    Backend& backend() { return *backend_; }

private:
    enum class TriggerEvent { Enter, Stay, Exit };

    void placeCollider(physics_detail::ColliderSlot& slot);
    void unplaceCollider(physics_detail::ColliderSlot& slot);
    void wakeStatic(physics_detail::ColliderSlot& slot);
    // Re-places every registered collider of `root` and below (a body came or went).
    void replaceSubtree(Entity& root);
    void rebuildBody(physics_detail::BodySlot& body);
    physics_detail::BodySlot* nearestBody(const Entity& entity) const;
    // Copies transforms into the world; with dt > 0 also starts pending moves.
    void syncIn(float dt);
    void syncOut(float dt);
    void runTriggers();
    // Fills `pairs` with the live trigger pairs touching now, sorted.
    void touchingPairs(std::vector<physics_detail::TriggerPair>& pairs) const;
    bool isTracked(const physics_detail::TriggerPair& pair) const;
    void notify(Entity& receiver, Collider& other, TriggerEvent event);
    void deliver(const physics_detail::TriggerPair& pair, TriggerEvent event);
    // Ends every tracked pair of `collider` with an exit, delivered now.
    void vanish(Collider& collider);

    Runtime& runtime_;
    PhysicsLayers layers_;
    Vector3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Backend> backend_;
};

}  // namespace sanctuary
