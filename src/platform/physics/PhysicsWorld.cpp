/*
 * Keeps a Bullet world in step with entities and turns its results into poses, trigger events and
 * query hits. Solid colliders other than meshes on a body's own entity become children of that
 * body's compound shape; other colliders get a collision object of their own. A step copies
 * transforms in, simulates, writes the poses of active dynamic bodies back and then delivers
 * trigger events. Slots tie the two sides together, and change counts tell outside moves from the
 * simulation's own writes. Queries test the poses Bullet holds, so a plain transform change is
 * seen after the next sync.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/scene/AssetStore.h"
#include "platform/core/Entity.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace sanctuary {

using namespace physics_detail;

namespace physics_detail {

Collider* colliderOf(const ObjectInfo* info, int child) {
    if (!info) return nullptr;
    if (info->kind != ObjectInfo::Kind::Body) return static_cast<const ColliderSlot*>(info)->collider;
    auto* body = static_cast<const BodySlot*>(info);
    // Children and compound parts share one order, set by rebuildBody, so Bullet's part index can
    // be used here directly.
    if (child >= 0 && child < static_cast<int>(body->children.size()))
        return body->children[static_cast<size_t>(child)]->collider;
    // Without a usable index a lone child is still certain; among several the collider is unknown
    // and the caller gets null.
    return body->children.size() == 1 ? body->children[0]->collider : nullptr;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const ObjectInfo* a = infoOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
    const ObjectInfo* b = infoOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
    if (!a || !b || !a->hasShape || !b->hasShape) return false;
    // A body and its followers share the Rigidbody as owner, and static colliders of one entity
    // share the entity, so neither group pairs with itself.
    if (a->owner == b->owner) return false;
    // This also drops a static trigger against a static collider: one side must belong to a body.
    if (a->kind == ObjectInfo::Kind::Static && b->kind == ObjectInfo::Kind::Static) return false;
    if (!layers->collides(a->layer, b->layer)) return false;
    if (a->trigger || b->trigger) return true;
    // A kinematic body against a static wall ends here with false, while the same body against a
    // trigger was accepted above.
    return a->dynamic || b->dynamic;
}

}  // namespace physics_detail

namespace {

// PairFilter decides which pairs form, so objects enter with the same open group and mask.
constexpr int filterGroup = btBroadphaseProxy::DefaultFilter;
constexpr int filterMask = btBroadphaseProxy::AllFilter;
// Bullet's default sleep thresholds (0.8 units/s) would put slow bodies to sleep.
constexpr float sleepLinearThreshold = 0.1f;
constexpr float sleepAngularThreshold = 0.1f;
// Overlap and trigger tests count shapes that touch within this distance.
constexpr float touchTolerance = 1e-5f;

Vector3 absolute(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Vector3 localCenter(const Collider& c) {
    switch (c.shape()) {
        case Collider::Shape::Box: return static_cast<const BoxCollider&>(c).center();
        case Collider::Shape::Sphere: return static_cast<const SphereCollider&>(c).center();
        case Collider::Shape::Capsule: return static_cast<const CapsuleCollider&>(c).center();
        case Collider::Shape::Mesh: return Vector3::zero();
    }
    return Vector3::zero();
}

// The Bullet shape of a collider at world scale `scale`.
std::unique_ptr<btCollisionShape> buildShape(const Collider& c, Vector3 scale, std::unique_ptr<MeshData>& mesh,
                                             bool& hasShape) {
    hasShape = true;
    mesh.reset();
    // A mirrored scale would give boxes and spheres negative sizes. The mesh case below uses the
    // signed scale instead, so mirroring shows in its vertices.
    Vector3 s = absolute(scale);
    switch (c.shape()) {
        case Collider::Shape::Box: {
            // A size of (2, 1, 1) at scale (1, -3, 1) gives half extents of (1, 1.5, 0.5).
            Vector3 half = Vector3::scale(absolute(static_cast<const BoxCollider&>(c).size()), s) * 0.5f;
            // A flat box keeps a tiny thickness on its zero axis.
            half = {std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
            auto box = std::make_unique<btBoxShape>(toBullet(half));
            // Bullet rounds box edges by the margin: 1 cm keeps contacts robust and
            // corners close to true, and stays well inside small boxes.
            float smallest = std::min({half.x, half.y, half.z});
            // Half extents of 0.5 get the full 0.01; a smallest half extent of 0.02 gets 0.005.
            box->setMargin(std::min(0.01f, smallest * 0.25f));
            return box;
        }
        case Collider::Shape::Sphere: {
            // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 2,
            // 3) becomes 1.5.
            float r = static_cast<const SphereCollider&>(c).radius() * std::max({s.x, s.y, s.z});
            return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
        }
        case Collider::Shape::Capsule: {
            auto& capsule = static_cast<const CapsuleCollider&>(c);
            float r = std::max(capsule.scaledRadius(), 1e-4f);
            // Bullet's capsule height is the distance between the cap centres, without the caps.
            float segment = 2.0f * capsule.scaledHalfSegment();
            switch (capsule.direction()) {
                case 0: return std::make_unique<btCapsuleShapeX>(r, segment);
                case 2: return std::make_unique<btCapsuleShapeZ>(r, segment);
                default: return std::make_unique<btCapsuleShape>(r, segment);
            }
        }
        case Collider::Shape::Mesh: {
            auto& source = static_cast<const MeshCollider&>(c);
            // The empty shape only gives the object something to point at; with hasShape false,
            // the pair filter and the queries pass over it.
            if (source.triangles().empty()) {
                hasShape = false;
                return std::make_unique<btEmptyShape>();
            }
            mesh = std::make_unique<MeshData>();
            mesh->vertices.reserve(source.vertices().size());
            // The scale is baked into the vertices, so a later scale change needs a new shape.
            for (Vector3 v : source.vertices()) mesh->vertices.push_back(toBullet(Vector3::scale(v, scale)));
            mesh->indices.assign(source.triangles().begin(), source.triangles().end());
            // The array refers to both vectors by pointer, so they must not be resized after this.
            // The vertex stride is a whole btVector3, since Bullet's vectors are padded beyond x,
            // y and z.
            mesh->array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(mesh->vertices.size()), reinterpret_cast<btScalar*>(mesh->vertices.data()),
                static_cast<int>(sizeof(btVector3)));
            return std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
        }
    }
    return nullptr;
}

// Scale is left out, because a btTransform holds a rigid pose; the shapes carry the scale.
btTransform entityPose(const Entity& e) {
    const Transform& t = e.transform();
    return btTransform(toBullet(t.rotation()), toBullet(t.position()));
}

// The world pose of a collider that is its own Bullet object.
btTransform colliderPose(const ColliderSlot& slot) {
    const Transform& t = slot.entity->transform();
    Quaternion rotation = t.rotation();
    // The centre is scaled first and rotated second: (1, 0, 0) at scale 2 under a half turn about
    // y ends 2 units along -x from the entity.
    Vector3 offset = rotation * Vector3::scale(localCenter(*slot.collider), t.lossyScale());
    return btTransform(toBullet(rotation), toBullet(t.position() + offset));
}

// Gives 0 on a frozen axis and 1 elsewhere, so it serves both as Bullet's factor and as a
// multiplier that strips speed from a velocity.
btVector3 linearFactor(const Rigidbody& rb) {
    return {rb.freezesPosition(0) ? 0.0f : 1.0f, rb.freezesPosition(1) ? 0.0f : 1.0f, rb.freezesPosition(2) ? 0.0f : 1.0f};
}

btVector3 angularFactor(const Rigidbody& rb) {
    return {rb.freezesRotation(0) ? 0.0f : 1.0f, rb.freezesRotation(1) ? 0.0f : 1.0f, rb.freezesRotation(2) ? 0.0f : 1.0f};
}

// Bullet damps by (1 - d)^dt; this gives the same shrink per step as 1 / (1 + drag * dt).
float bulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    // With drag 2 and dt 0.5 the wanted shrink is 1 / 2. Raised to 1 / dt = 2 it is 0.25, so the
    // damping is 0.75, and Bullet's 0.25^0.5 gives 0.5 again.
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

// A kinematic body is kept out of Bullet's sleeping. A dynamic one becomes active with its sleep
// timer restarted, so it can still fall asleep later.
void wakeBody(btRigidBody& o, bool kinematic) {
    if (kinematic)
        o.forceActivationState(DISABLE_DEACTIVATION);
    else
        o.activate(true);
    o.setDeactivationTime(0);
}

}  // namespace

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& engine) : runtime_(engine), backend_(std::make_unique<Backend>()) {
    layers_.load(engine.service<AssetStore>(), "physics/layers.json", engine.log());
    Backend& b = *backend_;
    b.filter.layers = &layers_;
    b.world.getPairCache()->setOverlapFilterCallback(&b.filter);
    b.world.setGravity(toBullet(gravity_));
    // Bullet then refreshes the boxes of active objects only, which is why code that moves an
    // object outside a step calls updateSingleAabb.
    b.world.setForceUpdateAllAabbs(false);
    // Read after load, which may raise the version; otherwise the first sync would take the matrix
    // as changed.
    b.matrixVersion = layers_.matrixVersion();
}

PhysicsWorld::~PhysicsWorld() {
    Backend& b = *backend_;
    // The Bullet world keeps pointers to our objects until they are taken out: do that first.
    for (auto& body : b.bodies) {
        if (body->object && body->object->isInWorld()) b.world.removeRigidBody(body->object.get());
        // A body or collider that outlives the world then counts as unregistered and makes no
        // further calls through its slot. No exit events are sent here.
        body->rigidbody->slot_ = nullptr;
    }
    for (auto& slot : b.colliders) {
        if (slot->object) b.world.removeCollisionObject(slot->object.get());
        slot->collider->slot_ = nullptr;
    }
}

void PhysicsWorld::setGravity(Vector3 gravity) {
    gravity_ = gravity;
    backend_->world.setGravity(toBullet(gravity));
    // Bodies carry their own gravity and ignore the world's, so a new value has to be applied to
    // each of them. This also wakes those that use gravity.
    for (auto& body : backend_->bodies) bodyChanged(*body->rigidbody, BodyChange::Gravity);
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(backend_->colliders.size()); }
int PhysicsWorld::bodyCount() const { return static_cast<int>(backend_->bodies.size()); }

// --- registration ------------------------------------------------------------

namespace {

// Applies a body's settings to its Bullet object (which may be out of the world).
void applyBodyState(BodySlot& body, Vector3 gravity, float dt) {
    Rigidbody& rb = *body.rigidbody;
    btRigidBody& o = *body.object;
    // Both bits are cleared first, so that a body which changes between kinematic and dynamic
    // keeps neither by accident.
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    // PairFilter reads this flag when pairs form, so a change between kinematic and dynamic takes
    // effect through rebuildBody.
    body.dynamic = !rb.isKinematic();
    if (rb.isKinematic()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setMassProps(0, btVector3(0, 0, 0));
        // A body that was put to sleep stays asleep when its settings are applied again.
        if (o.getActivationState() != ISLAND_SLEEPING) o.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        // Without a shape there is nothing to derive an inertia from, so the body gets that of a
        // solid sphere of radius 1: with mass 5, a value of 2 on each axis.
        if (body.hasShape)
            body.compound->calculateLocalInertia(rb.mass(), inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.4f * rb.mass());
        o.setMassProps(rb.mass(), inertia);
        // A body that was kinematic until now may sleep again.
        if (o.getActivationState() == DISABLE_DEACTIVATION) o.forceActivationState(ACTIVE_TAG);
    }
    // Must follow setMassProps, which marks a body of zero mass as static; a kinematic body needs
    // the kinematic flag alone.
    o.setCollisionFlags(flags);
    // Without this flag, adding the body to the world would replace the gravity set on the next
    // line.
    o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    o.setGravity(rb.useGravity() && !rb.isKinematic() ? toBullet(gravity) : btVector3(0, 0, 0));
    o.setLinearFactor(linearFactor(rb));
    o.setAngularFactor(angularFactor(rb));
    o.setDamping(bulletDamping(rb.drag(), dt), bulletDamping(rb.angularDrag(), dt));
    o.setSleepingThresholds(sleepLinearThreshold, sleepAngularThreshold);
    // setMassProps changes the local inertia; the world tensor has to be computed again from it.
    o.updateInertiaTensor();
}

}  // namespace

// Goes by slot_ rather than by the component's own state, so a body counts from the moment addBody
// sets its slot until removeBody clears it.
BodySlot* PhysicsWorld::nearestBody(const Entity& e) const {
    for (const Entity* p = &e; p; p = p->parent())
        for (auto& c : p->components())
            if (c->alive())
                if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->slot_) return rb->slot_;
    return nullptr;
}

void PhysicsWorld::addCollider(Collider& collider) {
    assert(!collider.slot_ && "collider registered twice");
    Backend& b = *backend_;
    // Zero means no number yet. The number stays with the collider when it is disabled and enabled
    // again, so its place in sorted results does not change.
    if (collider.order_ == 0) collider.order_ = b.nextOrder++;
    auto owned = std::make_unique<ColliderSlot>();
    ColliderSlot& slot = *owned;
    slot.collider = &collider;
    slot.index = b.colliders.size();
    // The slot lives on the heap, so this pointer holds when the colliders vector grows.
    collider.slot_ = &slot;
    b.colliders.push_back(std::move(owned));
    placeCollider(slot);
}

// Reads the collider's present settings and enters it into Bullet. The slot must be new or just
// unplaced, since a placed one would be listed a second time.
void PhysicsWorld::placeCollider(ColliderSlot& slot) {
    Backend& b = *backend_;
    Collider& c = *slot.collider;
    Entity& e = c.entity();
    slot.entity = &e;
    slot.layer = e.layer();
    slot.trigger = c.isTrigger();
    slot.transformCount = e.transform().changeCount();
    slot.scale = e.transform().lossyScale();
    slot.shape = buildShape(c, slot.scale, slot.mesh, slot.hasShape);

    BodySlot* body = nearestBody(e);
    // A trigger needs its own object because the compound is solid, and a mesh is not carried by a
    // dynamic body. A trigger on the body's own entity therefore becomes a follower.
    if (body && body->entity == &e && !slot.trigger && c.shape() != Collider::Shape::Mesh) {
        slot.body = body;
        slot.kind = ObjectInfo::Kind::Body;
        body->children.push_back(&slot);
        // The rebuild gives the slot its child index and enters the body with the new shape, so
        // the collider needs no object of its own.
        rebuildBody(*body);
        return;
    }
    slot.body = nullptr;
    slot.childIndex = -1;
    slot.kind = body ? ObjectInfo::Kind::Follower : ObjectInfo::Kind::Static;
    // A follower has the same owner pointer as its body, so PairFilter drops pairs between the
    // two.
    slot.owner = body ? static_cast<const void*>(body->rigidbody) : static_cast<const void*>(&e);
    slot.dynamic = false;

    slot.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *slot.object;
    o.setCollisionShape(slot.shape.get());
    // The cast matters: infoOf turns the untyped pointer back into an ObjectInfo, so exactly that
    // base pointer has to be stored.
    o.setUserPointer(static_cast<ObjectInfo*>(&slot));
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (slot.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setWorldTransform(colliderPose(slot));
    // A follower stays active, so that Bullet refreshes its box in each step.
    if (body) o.forceActivationState(DISABLE_DEACTIVATION);
    b.world.addCollisionObject(&o, filterGroup, filterMask);
    if (body) {
        slot.following = true;
        slot.followerIndex = b.followers.size();
        b.followers.push_back(&slot);
    } else {
        // A static collider is visited again only when its entity reports a move.
        e.transform().setWatched(true);
        wakeStatic(slot);
    }
}

void PhysicsWorld::wakeStatic(ColliderSlot& slot) {
    // Static objects sleep so that the world skips them each step; one that was
    // added or moved stays awake for a step so that sleeping bodies notice it.
    slot.object->forceActivationState(ACTIVE_TAG);
    // Moving a collider several times before a step lists it once. The stored index lets
    // unplaceCollider take it off the list without a search.
    if (!slot.awake) {
        slot.awake = true;
        slot.awakeIndex = backend_->awakeStatics.size();
        backend_->awakeStatics.push_back(&slot);
    }
}

// Undoes placeCollider but leaves the slot in the colliders list without a shape, so placeCollider
// or the rest of removeCollider has to follow.
void PhysicsWorld::unplaceCollider(ColliderSlot& slot) {
    Backend& b = *backend_;
    if (slot.body) {
        BodySlot* body = slot.body;
        auto& kids = body->children;
        // Removing keeps the order of the remaining children, and the rebuild below numbers them
        // anew.
        kids.erase(std::remove(kids.begin(), kids.end(), &slot), kids.end());
        slot.body = nullptr;
        // The compound still points at this shape until the body is rebuilt.
        rebuildBody(*body);
    } else if (slot.object) {
        // Bullet holds a raw pointer to the object, so it leaves the world before it is freed.
        b.world.removeCollisionObject(slot.object.get());
        slot.object.reset();
    }
    if (slot.following) {
        auto& list = b.followers;
        // The last entry fills the gap: taking A out of [A, B, C] gives [C, B] with C's index set
        // to 0. If the slot is itself the last, it is written over itself and popped.
        ColliderSlot* last = list.back();
        list[slot.followerIndex] = last;
        last->followerIndex = slot.followerIndex;
        list.pop_back();
        slot.following = false;
    }
    if (slot.awake) {
        // Swap-remove by index: an unload of many new statics stays linear.
        auto& list = b.awakeStatics;
        ColliderSlot* last = list.back();
        list[slot.awakeIndex] = last;
        last->awakeIndex = slot.awakeIndex;
        list.pop_back();
        slot.awake = false;
    }
    // The shape goes after the object or compound that used it, and the mesh data after the shape
    // that points into it.
    slot.shape.reset();
    slot.mesh.reset();
}

void PhysicsWorld::removeCollider(Collider& collider) {
    ColliderSlot* slot = collider.slot_;
    if (!slot) return;
    Backend& b = *backend_;
    unplaceCollider(*slot);
    // Cleared before the exit handlers run, so a handler that changes this collider finds it
    // unregistered instead of reaching a freed slot.
    collider.slot_ = nullptr;
    size_t index = slot->index;
    // The slot is swapped to the back and the moved one gets its new index. The pop then frees the
    // slot, so nothing below may use it.
    if (index + 1 != b.colliders.size()) {
        std::swap(b.colliders[index], b.colliders.back());
        b.colliders[index]->index = index;
    }
    b.colliders.pop_back();
    // Out of the world first, so that exit handlers' queries no longer see it.
    vanish(collider);
}

// Tracked trigger pairs stay as they are, so a resize alone sends no exit and enter; the next
// trigger pass decides from the new shape.
void PhysicsWorld::colliderChanged(Collider& collider) {
    ColliderSlot* slot = collider.slot_;
    if (!slot) return;
    unplaceCollider(*slot);
    placeCollider(*slot);
}

// Which body a collider belongs to depends on the bodies above it, so this runs when one comes or
// goes. A collider below a nearer body finds that body again.
void PhysicsWorld::replaceSubtree(Entity& root) {
    for (Collider* c : root.getComponentsInChildren<Collider>(true)) {
        if (!c->slot_) continue;
        unplaceCollider(*c->slot_);
        placeCollider(*c->slot_);
    }
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    assert(!rb.slot_ && "rigid body registered twice");
    Backend& b = *backend_;
    auto owned = std::make_unique<BodySlot>();
    BodySlot& body = *owned;
    Entity& e = rb.entity();
    body.rigidbody = &rb;
    body.entity = &e;
    body.kind = ObjectInfo::Kind::Body;
    body.owner = &rb;
    body.layer = e.layer();
    body.hasShape = false;
    body.transformCount = e.transform().changeCount();
    // There is no motion state, because syncIn and syncOut copy poses by hand. The empty shape
    // stands in until rebuildBody sets the real one.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, &body.empty, btVector3(0, 0, 0));
    body.object = std::make_unique<btRigidBody>(info);
    body.object->setUserPointer(static_cast<ObjectInfo*>(&body));
    body.object->setWorldTransform(entityPose(e));
    // Both poses start equal, so a kinematic body derives no velocity from its placement.
    body.object->setInterpolationWorldTransform(entityPose(e));
    body.index = b.bodies.size();
    // Must be set before replaceSubtree, because nearestBody recognises a registered body by this
    // slot.
    rb.slot_ = &body;
    b.bodies.push_back(std::move(owned));

    // Enters the body without children; replaceSubtree below rebuilds it as each of its solid
    // colliders joins.
    rebuildBody(body);
    // These are the velocities that removeBody saved or that were set while unregistered, so a
    // dynamic body goes on with them. A kinematic one starts at rest.
    if (!rb.isKinematic()) {
        body.object->setLinearVelocity(toBullet(rb.velocity_));
        body.object->setAngularVelocity(toBullet(rb.angularVelocity_));
    }
    // Colliders on this entity become its shape; those below follow it.
    replaceSubtree(e);
    // Comes last, because putting the body to sleep also clears the velocities set above.
    if (rb.sleepRequested_) bodyChanged(rb, BodyChange::Sleep);
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodySlot* body = rb.slot_;
    if (!body) return;
    Backend& b = *backend_;
    // Saved so that bodyVelocity and bodySleeping can still answer while the body is out of the
    // world, and addBody can restore the state.
    rb.velocity_ = fromBullet(body->object->getLinearVelocity());
    rb.angularVelocity_ = fromBullet(body->object->getAngularVelocity());
    rb.sleepRequested_ = body->object->getActivationState() == ISLAND_SLEEPING;
    // Cleared before replaceSubtree, so that nearestBody passes over this body and finds one
    // further up or none.
    rb.slot_ = nullptr;
    if (body->object->isInWorld()) b.world.removeRigidBody(body->object.get());
    // Without this, unplaceCollider would later try to rebuild the body that is being removed.
    for (ColliderSlot* child : body->children) child->body = nullptr;
    body->children.clear();
    body->object.reset();
    body->compound.reset();
    Entity& e = rb.entity();
    size_t index = body->index;
    if (index + 1 != b.bodies.size()) {
        std::swap(b.bodies[index], b.bodies.back());
        b.bodies[index]->index = index;
    }
    b.bodies.pop_back();
    // Its colliders become static, or follow a body further up.
    replaceSubtree(e);
}

// Takes the body out, builds a new compound and enters it again. Re-entry makes Bullet form its
// pairs anew under the current layer and dynamic flag; the velocity stays, as it lives in the
// btRigidBody.
void PhysicsWorld::rebuildBody(BodySlot& body) {
    Backend& b = *backend_;
    btRigidBody& o = *body.object;
    if (o.isInWorld()) b.world.removeRigidBody(&o);
    const size_t count = body.children.size();
    // The first argument turns on Bullet's box tree inside the compound, here from nine children
    // up.
    auto compound = std::make_unique<btCompoundShape>(count > 8, static_cast<int>(count));
    Vector3 scale = body.entity->transform().lossyScale();
    for (size_t i = 0; i < count; ++i) {
        ColliderSlot& child = *body.children[i];
        child.childIndex = static_cast<int>(i);
        // Children sit on the body's own entity, so they need no rotation, just their scaled
        // centre: (0, 1, 0) at scale (1, 2, 1) becomes (0, 2, 0).
        btTransform local(btQuaternion::getIdentity(), toBullet(Vector3::scale(localCenter(*child.collider), scale)));
        compound->addChildShape(local, child.shape.get());
    }
    body.hasShape = count > 0;
    o.setCollisionShape(body.hasShape ? static_cast<btCollisionShape*>(compound.get()) : &body.empty);
    // The object already points at the new shape when this assignment frees the old compound.
    body.compound = std::move(compound);
    body.layer = body.entity->layer();
    // Comes before addRigidBody, because the pair filter reads the dynamic flag and Bullet the
    // collision flags as the body enters.
    applyBodyState(body, gravity_, runtime_.time().fixedDeltaTime());
    b.world.addRigidBody(&o, filterGroup, filterMask);
}

void PhysicsWorld::bodyChanged(Rigidbody& rb, BodyChange change) {
    BodySlot* body = rb.slot_;
    // Changes to an unregistered body need no action here, since addBody reads its settings when
    // it registers.
    if (!body) return;
    btRigidBody& o = *body->object;
    const float dt = runtime_.time().fixedDeltaTime();
    switch (change) {
        case BodyChange::Mass:
        case BodyChange::Damping: applyBodyState(*body, gravity_, dt); break;
        case BodyChange::Gravity:
            applyBodyState(*body, gravity_, dt);
            // A sleeping body would otherwise stay where it rests under the new gravity.
            if (rb.useGravity()) wakeBody(o, rb.isKinematic());
            break;
        case BodyChange::Constraints: {
            applyBodyState(*body, gravity_, dt);
            // The factors hold back later forces but leave speed that is already there. With x
            // frozen, (3, 0, 2) becomes (0, 0, 2).
            o.setLinearVelocity(o.getLinearVelocity() * linearFactor(rb));
            o.setAngularVelocity(o.getAngularVelocity() * angularFactor(rb));
            break;
        }
        case BodyChange::Kinematic:
            // The pair filter depends on it: take the body out and put it back.
            rebuildBody(*body);
            // The body starts its new mode at rest. Matching the interpolation pose as well keeps
            // a kinematic body from deriving a velocity out of an old pose.
            o.setLinearVelocity(btVector3(0, 0, 0));
            o.setAngularVelocity(btVector3(0, 0, 0));
            o.setInterpolationWorldTransform(o.getWorldTransform());
            wakeBody(o, rb.isKinematic());
            break;
        case BodyChange::Velocity:
            // Both velocities are written whichever of them changed, so both stored values must be
            // current when this is sent.
            o.setLinearVelocity(toBullet(rb.velocity_) * linearFactor(rb));
            o.setAngularVelocity(toBullet(rb.angularVelocity_) * angularFactor(rb));
            wakeBody(o, rb.isKinematic());
            break;
        case BodyChange::Pose: {
            Transform& t = body->entity->transform();
            o.setWorldTransform(entityPose(*body->entity));
            // Moving both poses makes this a jump: a kinematic body does not push others along the
            // way.
            o.setInterpolationWorldTransform(o.getWorldTransform());
            // Marks the pose as copied, so the next syncIn does not take it for another outside
            // move.
            body->transformCount = t.changeCount();
            // Queries find objects through the broadphase box, so it is refreshed now instead of
            // in the next step.
            backend_->world.updateSingleAabb(&o);
            wakeBody(o, rb.isKinematic());
            break;
        }
        // The target waits in the Rigidbody until syncIn runs with a real dt; here the body is
        // just kept awake for it.
        case BodyChange::Move: wakeBody(o, rb.isKinematic()); break;
        case BodyChange::Sleep:
            // Bullet keeps velocities through sleep, so without clearing them the body would move
            // on when woken.
            o.setLinearVelocity(btVector3(0, 0, 0));
            o.setAngularVelocity(btVector3(0, 0, 0));
            o.forceActivationState(ISLAND_SLEEPING);
            break;
        case BodyChange::Wake: wakeBody(o, rb.isKinematic()); break;
    }
}

bool PhysicsWorld::bodySleeping(const Rigidbody& rb) const {
    // Outside the world the remembered state answers, as removeBody saved it.
    if (!rb.slot_) return rb.sleepRequested_;
    return rb.slot_->object->getActivationState() == ISLAND_SLEEPING;
}

Vector3 PhysicsWorld::bodyVelocity(const Rigidbody& rb, bool angular) const {
    if (!rb.slot_) return angular ? rb.angularVelocity_ : rb.velocity_;
    const btRigidBody& o = *rb.slot_->object;
    return fromBullet(angular ? o.getAngularVelocity() : o.getLinearVelocity());
}

// --- stepping ------------------------------------------------------------------

void PhysicsWorld::syncTransforms() { syncIn(0); }

// Copies layers, scales and poses from the entities into Bullet. With dt 0, as from
// syncTransforms, move requests stay pending, because a dynamic move is turned into a velocity
// over dt.
void PhysicsWorld::syncIn(float dt) {
    Backend& b = *backend_;
    if (b.matrixVersion != layers_.matrixVersion()) {
        // Pairs are filtered when they form: re-enter everything to apply the new matrix.
        b.matrixVersion = layers_.matrixVersion();
        for (auto& body : b.bodies) rebuildBody(*body);
        for (auto& slot : b.colliders)
            if (slot->object) {
                b.world.removeCollisionObject(slot->object.get());
                b.world.addCollisionObject(slot->object.get(), filterGroup, filterMask);
            }
    }

    for (size_t i = 0; i < b.bodies.size(); ++i) {
        BodySlot& body = *b.bodies[i];
        Rigidbody& rb = *body.rigidbody;
        btRigidBody& o = *body.object;
        Transform& t = body.entity->transform();
        // The layer takes part in pair filtering, so a new one needs the body to enter the world
        // again.
        if (body.entity->layer() != body.layer) rebuildBody(body);
        // syncOut stores the count after its own write, so a difference here means that something
        // else changed the transform.
        if (t.changeCount() != body.transformCount) {
            Vector3 scale = t.lossyScale();
            bool rescaled = false;
            // Sizes are baked into the child shapes, so a change of scale needs new shapes and a
            // new compound; a plain move needs neither.
            for (ColliderSlot* child : body.children)
                if (!(child->scale == scale)) {
                    child->scale = scale;
                    child->shape = buildShape(*child->collider, scale, child->mesh, child->hasShape);
                    rescaled = true;
                }
            if (rescaled) rebuildBody(body);
            o.setWorldTransform(entityPose(*body.entity));
            // A kinematic body keeps its previous pose for interpolation: Bullet
            // derives the velocity with which it pushes others from the two.
            if (!rb.isKinematic()) {
                o.setInterpolationWorldTransform(o.getWorldTransform());
                wakeBody(o, false);
            }
            body.transformCount = t.changeCount();
        }
        if (dt > 0 && rb.moveRequested_) {
            rb.moveRequested_ = false;
            if (rb.isKinematic()) {
                // The entity takes the target at once, while the interpolation pose keeps the
                // earlier one for the push against other bodies.
                t.setPosition(rb.moveTarget_);
                o.setWorldTransform(entityPose(*body.entity));
                body.transformCount = t.changeCount();
            } else {
                btVector3 current = o.getWorldTransform().getOrigin();
                body.savedVelocity = o.getLinearVelocity();
                // The speed covers the distance in one step: from x = 1 to 1.5 with dt 0.02 it is
                // 25 units per second. Frozen axes get 0.
                body.moveVelocity = (toBullet(rb.moveTarget_) - current) / dt * linearFactor(rb);
                body.moving = true;
                o.setLinearVelocity(body.moveVelocity);
            }
            wakeBody(o, rb.isKinematic());
        }
        // Strips speed that has reached a frozen axis since the last sync, which the factors alone
        // do not take away.
        if (!rb.isKinematic() && (rb.constraints() & RigidbodyConstraints::FreezeAll)) {
            o.setLinearVelocity(o.getLinearVelocity() * linearFactor(rb));
            o.setAngularVelocity(o.getAngularVelocity() * angularFactor(rb));
        }
    }

    // Colliders that follow a body, every step; static ones whose entity moved
    // (or changed layer) since the last step. The list is copied first: a
    // re-placed collider may join or leave the followers.
    auto& visit = b.syncScratch;
    visit.assign(b.followers.begin(), b.followers.end());
    runtime_.takeMovedTransforms(b.moved);
    // Just static colliders are added: children of a body have no object, and followers are on the
    // list already.
    for (Transform* t : b.moved)
        for (auto& c : t->entity().components())
            if (c->alive())
                if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->slot_)
                    if (collider->slot_->object && !collider->slot_->following) visit.push_back(collider->slot_);
    for (ColliderSlot* visited : visit) {
        ColliderSlot& slot = *visited;
        if (!slot.object) continue;
        const Entity& e = *slot.entity;
        const uint32_t count = e.transform().changeCount();
        if (e.layer() != slot.layer) {
            // Updated before re-entry, because the pair filter reads the slot's layer while the
            // new pairs form.
            slot.layer = e.layer();
            b.world.removeCollisionObject(slot.object.get());
            b.world.addCollisionObject(slot.object.get(), filterGroup, filterMask);
        }
        if (count == slot.transformCount) continue;
        slot.transformCount = count;
        // A new scale needs a new shape. Placing the collider again also reads its pose and wakes
        // it if static, so the rest of the loop is skipped.
        if (!(e.transform().lossyScale() == slot.scale)) {
            unplaceCollider(slot);
            placeCollider(slot);
            continue;
        }
        slot.object->setWorldTransform(colliderPose(slot));
        // A static object may be asleep, and queries may run before the next step, so the box is
        // refreshed here.
        b.world.updateSingleAabb(slot.object.get());
        if (slot.kind == ObjectInfo::Kind::Static) wakeStatic(slot);
    }
}

void PhysicsWorld::syncOut(float dt) {
    Backend& b = *backend_;
    for (auto& owned : b.bodies) {
        BodySlot& body = *owned;
        Rigidbody& rb = *body.rigidbody;
        btRigidBody& o = *body.object;
        if (body.moving) {
            body.moving = false;
            // Hand the body back its own velocity. What the contacts did against
            // the move belongs to the move, not to the body: they stopped it and,
            // where the move ran into something, pushed the body back out. Kept
            // as velocity, that push-out would bounce the body off a wall.
            btVector3 fall = rb.useGravity() ? toBullet(gravity_) * linearFactor(rb) * dt : btVector3(0, 0, 0);
            // What is left after taking out the move and gravity's share is put down to contacts.
            // If a floor cancels a fall of -0.2, the y part is 0 - (-0.2) = 0.2 and cancels the
            // fall added back below.
            btVector3 contact = o.getLinearVelocity() - (body.moveVelocity + fall);
            // Without drag, a move of 25 along x stopped by a wall gives 0 - 25 = -25 here. It
            // opposes the move, so it is dropped and the saved x speed comes back unchanged. Axes
            // without a move keep their contact part.
            for (int axis = 0; axis < 3; ++axis) {
                float move = body.moveVelocity[axis];
                if (move != 0 && contact[axis] * move < 0) contact[axis] = 0;
            }
            o.setLinearVelocity((body.savedVelocity + fall + contact) * linearFactor(rb));
        }
        // Kinematic poses come from the entities, and a sleeping body has not moved, so neither is
        // written back.
        if (rb.isKinematic() || !o.isActive()) continue;
        const btTransform& pose = o.getWorldTransform();
        Transform& t = body.entity->transform();
        t.setPositionAndRotation(fromBullet(pose.getOrigin()), fromBullet(pose.getRotation()));
        // Read after the write, so the next syncIn does not copy the simulation's own pose back in
        // and wake the body.
        body.transformCount = t.changeCount();
    }
    for (ColliderSlot* slot : b.awakeStatics) {
        // Their extra step is over; from here on Bullet skips them until they are moved or placed
        // again.
        slot->object->forceActivationState(ISLAND_SLEEPING);
        slot->awake = false;
    }
    b.awakeStatics.clear();
}

void PhysicsWorld::step(float dt) {
    // Written as a negation so that a NaN is turned away along with zero and negative values.
    if (!(dt > 0)) return;
    syncIn(dt);
    // Taken between syncIn and the simulation: outside moves are already in it, the movement of
    // this step is not.
    for (auto& body : backend_->bodies) body->stepStart = body->object->getWorldTransform();
    // With zero substeps Bullet advances once by exactly dt and keeps no remainder for a later
    // call.
    backend_->world.stepSimulation(dt, 0, dt);
    syncOut(dt);
    // Comes last, so handlers see the poses just written back and may add or remove objects while
    // Bullet is not stepping.
    runTriggers();
}

// --- triggers --------------------------------------------------------------------

namespace {

bool liveCollider(const Collider* c) { return c && c->alive() && c->isActiveAndEnabled(); }

}  // namespace

namespace {

// One convex part of a Bullet object: the collider, its shape and its world pose
// at the start of the step.
struct Part {
    Collider* collider;
    const btConvexShape* shape;
    btTransform pose;
};

// The parts of an object; false when one of them is not convex (a triangle mesh).
bool partsOf(const btCollisionObject* object, const ObjectInfo* info, std::vector<Part>& parts) {
    parts.clear();
    if (info->kind == ObjectInfo::Kind::Body) {
        auto* body = static_cast<const BodySlot*>(info);
        // No parts but still true: the pair then yields nothing, instead of going to the mesh
        // contact test.
        if (!body->hasShape) return true;
        for (size_t i = 0; i < body->children.size(); ++i) {
            const ColliderSlot& child = *body->children[i];
            if (!child.shape->isConvex()) return false;
            // Body parts use the pose from the start of the step, since the world transform has
            // moved on by now. Statics and followers are not moved by the simulation, so theirs is
            // read directly below.
            parts.push_back({child.collider, static_cast<const btConvexShape*>(child.shape.get()),
                             body->stepStart * body->compound->getChildTransform(static_cast<int>(i))});
        }
        return true;
    }
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape->isConvex()) return false;
    parts.push_back({static_cast<const ColliderSlot*>(info)->collider, static_cast<const btConvexShape*>(shape),
                     object->getWorldTransform()});
    return true;
}

// Whether two convex parts overlap or touch. GJK measures the distance between
// the shapes without their margins; a penetration needs no depth here.
bool touching(const Part& a, const Part& b) {
    btGjkEpaSolver2::sResults result;
    const btVector3 guess = a.pose.getOrigin() - b.pose.getOrigin();
    // Distance returns false when the shapes already overlap without their margins, which counts
    // as touching.
    if (!btGjkEpaSolver2::Distance(a.shape, a.pose, b.shape, b.pose, guess, result)) return true;
    // A sphere's core is its centre and its margin the radius, so spheres of 0.5 and 1 touch up to
    // a centre distance of 1.5 plus the tolerance.
    return result.distance <= a.shape->getMargin() + b.shape->getMargin() + touchTolerance;
}

// Collects the colliders of a mesh pair that Bullet's own contact test finds touching.
struct MeshPairCallback : btCollisionWorld::ContactResultCallback {
    std::vector<std::pair<Collider*, Collider*>> found;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        // Bullet also reports points where the shapes are near but still apart; those beyond the
        // tolerance do not count.
        if (point.getDistance() > touchTolerance) return 0;
        // The wrapper's index, if set, names the part of a compound; otherwise the contact's own
        // index is used. For a single collider colliderOf ignores both.
        found.emplace_back(colliderOf(infoOf(wrap0->getCollisionObject()), wrap0->m_index >= 0 ? wrap0->m_index : index0),
                           colliderOf(infoOf(wrap1->getCollisionObject()), wrap1->m_index >= 0 ? wrap1->m_index : index1));
        return 0;
    }
};

}  // namespace

// Fills the list with the pairs that touch now, sorted and without duplicates. The broadphase
// supplies candidates whose boxes overlap, and an exact test decides.
void PhysicsWorld::touchingPairs(std::vector<TriggerPair>& pairs) const {
    Backend& b = *backend_;
    pairs.clear();
    auto add = [&](Collider* x, Collider* y) {
        if (!x || !y || x == y || !liveCollider(x) || !liveCollider(y)) return;
        // A trigger object can meet a body's compound, but a pair of two solid colliders is no
        // trigger event.
        if (!x->isTrigger() && !y->isTrigger()) return;
        // The matrix is read live: a layer change made since the last sync counts.
        if (!layers_.collides(x->entity().layer(), y->entity().layer())) return;
        // Lower order first makes a pair compare equal whichever side Bullet names first.
        if (x->order_ > y->order_) std::swap(x, y);
        pairs.push_back({x->order_, y->order_, x, y});
    };
    std::vector<Part> first, second;
    btBroadphasePairArray& candidates = b.world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < candidates.size(); ++i) {
        auto* objectA = static_cast<btCollisionObject*>(candidates[i].m_pProxy0->m_clientObject);
        auto* objectB = static_cast<btCollisionObject*>(candidates[i].m_pProxy1->m_clientObject);
        const ObjectInfo* a = infoOf(objectA);
        const ObjectInfo* c = infoOf(objectB);
        if (!a || !c || (!a->trigger && !c->trigger)) continue;
        // Each part of one side is tested against each of the other: a body with three colliders
        // inside a trigger gives three pairs.
        if (partsOf(objectA, a, first) && partsOf(objectB, c, second)) {
            for (const Part& x : first)
                for (const Part& y : second)
                    if (touching(x, y)) add(x.collider, y.collider);
            continue;
        }
        // A triangle mesh on one side: Bullet's contact test, at the current poses.
        MeshPairCallback callback;
        // Dispatcher keeps trigger pairs out of contact generation, so there are no stored
        // contacts to read and the test runs here.
        b.world.contactPairTest(objectA, objectB, callback);
        for (auto& [x, y] : callback.found) add(x, y);
    }
    // The set differences in runTriggers and the search in isTracked rely on this order. A mesh
    // adds a pair once per contact point, and unique removes the repeats.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

bool PhysicsWorld::isTracked(const TriggerPair& pair) const {
    auto& tracked = backend_->tracked;
    // A binary search works because tracked starts as a sorted copy and vanish removes entries
    // without reordering the rest.
    auto it = std::lower_bound(tracked.begin(), tracked.end(), pair);
    return it != tracked.end() && *it == pair && it->a == pair.a && it->b == pair.b;
}

void PhysicsWorld::notify(Entity& receiver, Collider& other, TriggerEvent event) {
    // A destroyed or inactive entity hears nothing, exit events included.
    if (!receiver.alive() || !receiver.activeInHierarchy()) return;
    // The receivers over a snapshot on a shared stack (a handler may add
    // components, or end pairs and so notify again inside this call).
    auto& stack = backend_->receivers;
    // This call owns the entries from here on; those below belong to outer calls that are still
    // running.
    const size_t begin = stack.size();
    for (auto& c : receiver.components())
        if (c->alive())
            if (Behaviour* behaviour = c->asBehaviour()) stack.push_back(behaviour);
    const size_t end = stack.size();
    static constexpr const char* names[] = {".onTriggerEnter", ".onTriggerStay", ".onTriggerExit"};
    for (size_t i = begin; i < end; ++i) {
        // Read by index, because a nested call may grow the stack and move its storage.
        Behaviour* behaviour = stack[i];
        // Only live behaviours hear it: a disabled one must not act on a volume
        // whose per-step work it no longer does.
        // An unstarted one (gone live during this step) is not set up yet.
        if (!behaviour->alive() || !behaviour->isActiveAndEnabled() || !behaviour->started()) continue;
        // An exception from one handler is reported, and the remaining behaviours still get the
        // event.
        try {
            switch (event) {
                case TriggerEvent::Enter: behaviour->onTriggerEnter(other); break;
                case TriggerEvent::Stay: behaviour->onTriggerStay(other); break;
                case TriggerEvent::Exit: behaviour->onTriggerExit(other); break;
            }
        } catch (...) {
            runtime_.reportException(std::string(behaviour->typeName()) + names[static_cast<int>(event)],
                                    std::current_exception());
        }
    }
    // Drops this call's entries and leaves those of the outer calls in place.
    stack.resize(begin);
}

// Both sides hear of each other, the trigger and the collider that met it. The events go to the
// colliders' own entities, not to that of a body further up.
void PhysicsWorld::deliver(const TriggerPair& pair, TriggerEvent event) {
    notify(pair.a->entity(), *pair.b, event);
    notify(pair.b->entity(), *pair.a, event);
}

void PhysicsWorld::vanish(Collider& collider) {
    auto& tracked = backend_->tracked;
    // Exits are delivered from the end of a shared list: a handler may make
    // another collider vanish, which appends and delivers its own exits first.
    auto& gone = backend_->vanished;
    const size_t begin = gone.size();
    // The pairs leave tracked before a handler runs. If a handler then removes the other collider
    // too, its vanish no longer finds the pair and sends no second exit.
    auto keep = std::remove_if(tracked.begin(), tracked.end(), [&](const TriggerPair& p) {
        if (p.a != &collider && p.b != &collider) return false;
        gone.push_back(p);
        return true;
    });
    tracked.erase(keep, tracked.end());
    const size_t end = gone.size();
    // The pair is copied, because a nested vanish may append to the list and move its storage.
    for (size_t i = begin; i < end; ++i) deliver(TriggerPair(gone[i]), TriggerEvent::Exit);
    gone.resize(begin);
}

void PhysicsWorld::runTriggers() {
    Backend& b = *backend_;
    auto& current = b.touching;
    auto& enters = b.enters;
    auto& exits = b.exits;
    touchingPairs(current);
    enters.clear();
    exits.clear();
    // If AB and AC were tracked and AC and AD touch now, AD enters and AB exits.
    std::set_difference(current.begin(), current.end(), b.tracked.begin(), b.tracked.end(), std::back_inserter(enters));
    std::set_difference(b.tracked.begin(), b.tracked.end(), current.begin(), current.end(), std::back_inserter(exits));
    // Set before the handlers run, so that vanish and isTracked work on the new state. vanish
    // takes pairs out of tracked and not out of current, so the loops below can walk current
    // meanwhile.
    b.tracked = current;  // copies into the kept capacity

    // Handlers may destroy, disable or deactivate colliders: each event is checked
    // against the tracked set just before it is delivered, and a collider found
    // destroyed exits at once with all its pairs.
    auto sweep = [&](const TriggerPair& p) {
        if (!p.a->alive()) vanish(*p.a);
        if (!p.b->alive()) vanish(*p.b);
    };
    auto deliverTracked = [&](const TriggerPair& p, TriggerEvent event) {
        sweep(p);
        if (!isTracked(p)) return;
        deliver(p, event);
        // The second sweep sends the exits of a collider that this handler destroyed before the
        // next event goes out.
        sweep(p);
    };
    for (const TriggerPair& p : enters) deliverTracked(p, TriggerEvent::Enter);
    // The list includes the new pairs, so a pair gets its first stay in the same pass as its
    // enter.
    for (const TriggerPair& p : current) deliverTracked(p, TriggerEvent::Stay);
    // These pairs have already left tracked, so isTracked would turn them away; they are delivered
    // directly.
    for (const TriggerPair& p : exits) deliver(p, TriggerEvent::Exit);
}

// --- queries -----------------------------------------------------------------------

namespace {

bool passesQuery(const ObjectInfo* info, uint32_t mask, bool triggers) {
    if (!info || !info->hasShape) return false;
    if (info->trigger && !triggers) return false;
    // The layer is read live from the entity, so a change since the last sync counts. For layer 3
    // a mask of 8 passes: 8 >> 3 is 1. The & 31 keeps the shift in range.
    return (mask >> (info->entity->layer() & 31)) & 1u;
}

// Whether `point` lies strictly inside the convex shape that a ray hit (the child
// `child` of a body's compound). Triangle meshes have no inside.
bool containsPoint(const btCollisionObject* object, int child, const btVector3& point) {
    const btCollisionShape* shape = object->getCollisionShape();
    btTransform pose = object->getWorldTransform();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        if (child < 0 || child >= compound->getNumChildShapes()) return false;
        // A child's pose is relative to the body, so the two are combined before the point is
        // taken into local space.
        pose = pose * compound->getChildTransform(child);
        shape = compound->getChildShape(child);
    }
    const btVector3 p = pose.invXform(point);
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            // Strictly less, so a point on the surface is not inside.
            return std::fabs(p.x()) < half.x() && std::fabs(p.y()) < half.y() && std::fabs(p.z()) < half.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
            return p.length2() < r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* capsule = static_cast<const btCapsuleShape*>(shape);
            const int up = capsule->getUpAxis();
            btVector3 onAxis(0, 0, 0);
            // The nearest point on the line between the cap centres. With half height 1 and radius
            // 0.5, a point at 1.3 on the axis is clamped to 1 and lies 0.3 away, so it is inside.
            onAxis[up] = std::clamp(p[up], -capsule->getHalfHeight(), capsule->getHalfHeight());
            return (p - onAxis).length2() < capsule->getRadius() * capsule->getRadius();
        }
        default: return false;
    }
}

struct NearestRayCallback : btCollisionWorld::RayResultCallback {
    btVector3 origin{0, 0, 0};
    uint32_t mask = 0;
    bool triggers = true;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return passesQuery(infoOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a body's compound Bullet puts the child number into the triangle index. For a mesh
        // it is the triangle, which colliderOf ignores.
        int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(infoOf(result.m_collisionObject), child);
        // Returning the present fraction leaves the ray's length as it was, so shapes behind the
        // skipped one can still be hit.
        if (!c || !c->alive()) return m_closestHitFraction;
        // A ray that starts inside a shape does not hit it (a camera inside its rig's collider).
        if (containsPoint(result.m_collisionObject, child, origin)) return m_closestHitFraction;
        collider = c;
        // Shortens the ray to this hit, so later candidates count only if they are nearer.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        // Bullet gives some normals in the object's space; those are turned by the object's
        // rotation.
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
};

// The broadphase's visit of a ray: boxes on their own (the ground, walls, most of
// the scene) are hit by an exact slab test; every other shape goes to Bullet's
// own test of one object. A box the ray starts inside is not hit, as for the
// other shapes.
struct RayVisit : btBroadphaseRayCallback {
    btVector3 from, to;
    btTransform fromPose, toPose;
    NearestRayCallback& result;

    RayVisit(const btVector3& rayFrom, const btVector3& rayTo, NearestRayCallback& callback)
        : from(rayFrom), to(rayTo), result(callback) {
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        const btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // The broadphase tests its boxes with these inverses and signs. A zero component gets
            // a very large number instead of a division by zero.
            m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The direction has unit length, so this is the segment's length: 10 for a ray from the
        // origin to (0, 0, 10).
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // A hit at fraction 0 cannot be beaten, so the remaining candidates are passed over.
        if (result.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        // This covers boxes with an object of their own. A body's boxes sit in a compound, even a
        // single one, and take Bullet's path.
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
            hitBox(object, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
        else
            btCollisionWorld::rayTestSingle(fromPose, toPose, object, shape, object->getWorldTransform(), result);
        return true;
    }

    void hitBox(const btCollisionObject* object, const btVector3& half) {
        const btTransform& pose = object->getWorldTransform();
        // In the box's own space its faces line up with the axes. The pose is rigid, so fractions
        // along the segment stay the same.
        const btVector3 a = pose.invXform(from), b = pose.invXform(to);
        const btVector3 d = b - a;
        // enter is the latest entry into the three slabs and leave the earliest exit. From x = -3
        // to 3 through a half extent of 1, the x slab gives 2/6 and 4/6, so the ray enters at 1/3.
        btScalar enter = 0, leave = 1;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (d[i] == 0) {
                // A ray parallel to this slab misses if it starts outside; otherwise the slab sets
                // no limit.
                if (a[i] < -half[i] || a[i] > half[i]) return;
                continue;
            }
            btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
            // A ray running towards the negative side meets the far face first, so the two are put
            // in order.
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                axis = i;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return;
        }
        // No entry face: the ray starts inside (or on) the box.
        if (axis < 0 || enter >= result.m_closestHitFraction) return;
        btVector3 normal(0, 0, 0);
        // The normal of the entry face points against the ray: a ray towards +x gets -x.
        normal[axis] = d[axis] > 0 ? -1 : 1;
        btCollisionWorld::LocalRayResult hit(object, nullptr, pose.getBasis() * normal, enter);
        // Goes through the shared callback, so the check for destroyed colliders and the
        // shortening of the ray apply here as well.
        result.addSingleResult(hit, true);
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query = nullptr;
    uint32_t mask = 0;
    bool triggers = true;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return passesQuery(infoOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        if (point.getDistance() > touchTolerance) return 0;
        // Bullet may hand over the query box as either side, so the collider is looked up on the
        // side that is not the query.
        const bool queryFirst = wrap0->getCollisionObject() == query;
        const btCollisionObjectWrapper* other = queryFirst ? wrap1 : wrap0;
        int child = other->m_index >= 0 ? other->m_index : (queryFirst ? index1 : index0);
        Collider* c = colliderOf(infoOf(other->getCollisionObject()), child);
        if (c && c->alive()) found.push_back(c);
        return 0;
    }
};

}  // namespace

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    // Turns away a NaN distance and a zero direction. Distances are multiples of the direction, so
    // it is expected to have unit length.
    if (!(maxDistance > 0) || ray.direction.sqrMagnitude() < 0.5f) return false;
    Backend& b = *backend_;
    if (b.world.getNumCollisionObjects() == 0) return false;
    // Bullet casts a segment; an unbounded ray is cut where it leaves the world's
    // bounds, so that the hit fraction keeps its precision.
    btVector3 lo, hi;
    b.broadphase.getBroadphaseAabb(lo, hi);
    const btVector3 from = toBullet(ray.origin);
    // Per axis, the distance to the farther side of the bounds: from x = 2 within -10 to 10 it is
    // 12.
    btVector3 far(std::max(std::fabs(lo.x() - from.x()), std::fabs(hi.x() - from.x())),
                  std::max(std::fabs(lo.y() - from.y()), std::fabs(hi.y() - from.y())),
                  std::max(std::fabs(lo.z() - from.z()), std::fabs(hi.z() - from.z())));
    const float reach = far.length() + 1.0f;
    // An infinite maxDistance fails the comparison and takes the reach.
    const float length = maxDistance < reach ? maxDistance : reach;
    const btVector3 to = from + toBullet(ray.direction) * length;

    NearestRayCallback callback;
    callback.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    callback.origin = from;
    callback.mask = layerMask;
    callback.triggers = triggers == QueryTriggers::Collide;
    RayVisit visit(from, to, callback);
    b.broadphase.rayTest(from, to, visit);
    if (!callback.collider) return false;
    hit.collider = callback.collider;
    hit.entity = &callback.collider->entity();
    hit.rigidbody = callback.collider->attachedRigidbody();
    // The fraction refers to the cut segment, not to maxDistance: 0.2 of a length of 50 is 10.
    hit.distance = callback.m_closestHitFraction * length;
    hit.point = ray.getPoint(hit.distance);
    hit.normal = fromBullet(callback.normal).normalized();
    return true;
}

std::vector<Collider*> PhysicsWorld::overlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation,
                                                uint32_t layerMask, QueryTriggers triggers) {
    Vector3 half = absolute(halfExtents);
    half = {std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
    btBoxShape box(toBullet(half));
    // The same minimum size and margin as buildShape gives a box collider, so a query box and an
    // equal collider have the same rounding.
    box.setMargin(std::min(0.01f, std::min({half.x, half.y, half.z}) * 0.25f));
    // The query object is not added to the world, so it lives on the stack and other queries do
    // not see it.
    btCollisionObject query;
    query.setCollisionShape(&box);
    query.setWorldTransform(btTransform(toBullet(rotation.normalized()), toBullet(center)));

    OverlapCallback callback;
    callback.query = &query;
    callback.mask = layerMask;
    callback.triggers = triggers == QueryTriggers::Collide;
    backend_->world.contactTest(&query, callback);
    auto& found = callback.found;
    // A collider is found once per contact point. Sorting by registration order brings the repeats
    // together for unique and makes the result independent of the order in which Bullet visits
    // objects.
    std::sort(found.begin(), found.end(), [](Collider* x, Collider* y) { return x->order_ < y->order_; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // found is a reference to the callback's member, so without the move the vector would be
    // copied.
    return std::move(found);
}

}  // namespace sanctuary
