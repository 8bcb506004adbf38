#pragma once
// Internal to the physics folder: the Bullet objects behind PhysicsWorld and the
// bookkeeping that ties them to colliders and bodies. Never included elsewhere.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsWorld.h"

namespace sanctuary {

class Behaviour;
class Collider;
class Entity;
class PhysicsLayers;
class Rigidbody;
class Transform;

namespace physics_detail {

inline btVector3 toBullet(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion fromBullet(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// What the pair filter, the queries and the trigger pass need to know about one
// Bullet object; its user pointer points here.
struct ObjectInfo {
    enum class Kind : uint8_t {
        Static,    // a collider with no rigid body above it
        Follower,  // a collider moved by a rigid body's entity (kinematic object)
        Body,      // a rigid body; its shape is the compound of its solid colliders
    };
    Kind kind = Kind::Static;
    bool trigger = false;
    bool dynamic = false;   // a non-kinematic rigid body
    bool hasShape = true;   // false for a body without solid colliders or an empty mesh
    int layer = 0;          // the entity's layer at the last sync
    const void* owner = nullptr;  // the moving body, or the entity of a static collider
    Entity* entity = nullptr;
};

struct BodySlot;

// Triangle data that a mesh shape points into; kept alive with the shape.
struct MeshData {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

// One registered collider.
struct ColliderSlot : ObjectInfo {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshData> mesh;
    std::unique_ptr<btCollisionObject> object;  // null while it is a child of a body
    BodySlot* body = nullptr;                   // set while it is a child of a body
    int childIndex = -1;
    uint32_t transformCount = 0;
    Vector3 scale;
    bool awake = false;  // a static object kept active for the next step
    size_t awakeIndex = 0;  // position in Backend::awakeStatics while awake
    bool following = false;     // on Backend::followers (its own object, moved by a body)
    size_t followerIndex = 0;   // position there
    size_t index = 0;    // position in Backend::colliders
};

// One registered rigid body.
struct BodySlot : ObjectInfo {
    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::unique_ptr<btRigidBody> object;
    std::vector<ColliderSlot*> children;
    uint32_t transformCount = 0;
    // The pose the current step started from; trigger overlaps are measured there,
    // where the broadphase found its pairs.
    btTransform stepStart = btTransform::getIdentity();
    // A dynamic move in progress: the velocity set for it and the one it replaced.
    bool moving = false;
    btVector3 moveVelocity{0, 0, 0};
    btVector3 savedVelocity{0, 0, 0};
    size_t index = 0;  // position in Backend::bodies
};

// Two touching colliders of which one is a trigger; `a` has the lower order.
struct TriggerPair {
    uint64_t low = 0;
    uint64_t high = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool operator<(const TriggerPair& o) const { return low != o.low ? low < o.low : high < o.high; }
    bool operator==(const TriggerPair& o) const { return low == o.low && high == o.high; }
};

inline ObjectInfo* infoOf(const btCollisionObject* object) {
    return object ? static_cast<ObjectInfo*>(object->getUserPointer()) : nullptr;
}

// The collider behind a Bullet object; `child` picks the part of a body's compound.
Collider* colliderOf(const ObjectInfo* info, int child);

// Leaves pairs with a trigger out of Bullet's contact generation: the trigger pass
// tests them itself, with a plain overlap test instead of penetration depths.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// Decides which object pairs the broadphase keeps: the layer matrix, at least one
// moving side, never two parts of one owner, and solid pairs only with a dynamic body.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsLayers* layers = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

}  // namespace physics_detail

struct PhysicsWorld::Backend {
    btDefaultCollisionConfiguration configuration;
    physics_detail::Dispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    physics_detail::PairFilter filter;
    std::vector<std::unique_ptr<physics_detail::ColliderSlot>> colliders;
    std::vector<std::unique_ptr<physics_detail::BodySlot>> bodies;
    // Pairs inside each other after the last trigger pass, sorted.
    std::vector<physics_detail::TriggerPair> tracked;
    std::vector<physics_detail::ColliderSlot*> awakeStatics;
    // Colliders with their own object that follow a body: synced every step.
    // Static ones are synced only when their watched transform reports a move.
    std::vector<physics_detail::ColliderSlot*> followers;
    std::vector<physics_detail::ColliderSlot*> syncScratch;
    std::vector<Transform*> moved;
    // Reused by every trigger pass, so that a step allocates nothing per event:
    // the pairs touching now, the enters and exits, and a stack of the
    // receivers' behaviours (handlers may end pairs, which notifies again).
    std::vector<physics_detail::TriggerPair> touching, enters, exits, vanished;
    std::vector<Behaviour*> receivers;
    uint64_t nextOrder = 1;
    uint32_t matrixVersion = 0;
};

}  // namespace sanctuary
