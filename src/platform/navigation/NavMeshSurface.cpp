/*
 * Collects static colliders from the loaded scenes, converts them into this entity's local space
 * and hands them to the navigation world to build a mesh. On success the surface registers itself
 * as the mesh's builder and its entity as the mesh's frame. That registration later decides
 * whether destroying the surface also clears the mesh.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"

namespace sanctuary {

void NavMeshSurface::describe(Fields& fields) {
    fields.field("agentRadius", settings.agentRadius);
    fields.field("agentHeight", settings.agentHeight);
    fields.field("agentClimb", settings.agentClimb);
    fields.field("agentSlope", settings.agentSlope);
    fields.field("cellSize", settings.cellSize);
    fields.field("cellHeight", settings.cellHeight);
    fields.field("boundsCenter", settings.boundsCenter);
    fields.field("boundsSize", settings.boundsSize);
    // The field goes through a signed 64-bit copy, which holds every 32-bit mask (0xFFFFFFFF is
    // 4294967295), and is copied back only when reading.
    int64_t mask = layerMask;
    fields.field("layerMask", mask);
    if (fields.reading()) layerMask = static_cast<uint32_t>(mask);
    fields.field("useCache", useCache);
}

NavMeshGeometry NavMeshSurface::gatherGeometry() const {
    NavMeshGeometry geometry;
    const Transform& frame = transform();
    for (Scene* scene : runtime().sceneSearchOrder()) {
        for (int r = 0; r < scene->rootCount(); ++r) {
            for (Collider* c : scene->root(r).getComponentsInChildren<Collider>()) {
                // Triggers don't block, and colliders with a rigid body may move, so neither
                // belongs in a fixed mesh.
                if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
                if (!(layerMask & (1u << c->entity().layer()))) continue;
                const Transform& t = c->transform();
                if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
                    std::vector<Vector3> world;
                    world.reserve(mesh->vertices().size());
                    // Local to world through the collider's transform, then world to this
                    // surface's space.
                    for (auto& v : mesh->vertices()) world.push_back(frame.inverseTransformPoint(t.transformPoint(v)));
                    geometry.addTriangles(world, mesh->triangles());
                    continue;
                }
                Vector3 corners[8];
                if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                    Vector3 half = box->size() * 0.5f;
                    // The bits of i pick the sides in the order addBox expects: i = 5 (binary 101)
                    // is high x, low y, high z.
                    for (int i = 0; i < 8; ++i)
                        corners[i] = frame.inverseTransformPoint(
                            t.transformPoint(box->center() + Vector3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                                     i & 4 ? half.z : -half.z}));
                } else {
                    // Round shapes block by their world box.
                    Bounds b = c->bounds();
                    // These bounds are aligned to the world axes, so on a turned surface the
                    // converted corners form a tilted box.
                    Vector3 lo = b.min(), hi = b.max();
                    for (int i = 0; i < 8; ++i)
                        corners[i] = frame.inverseTransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
                }
                geometry.addBox(corners);
            }
        }
    }
    return geometry;
}

bool NavMeshSurface::build() {
    auto* world = runtime().findService<NavigationWorld>();
    if (!world) return false;
    // Stays empty when caching is off or there is no data folder.
    std::string cache;
    if (useCache) {
        const std::string& data = runtime().application().persistentDataPath();
        if (!data.empty()) cache = data + "/navmesh";
    }
    bool built = world->build(gatherGeometry(), settings, cache);
    // A failed build leaves no builder, so no surface will clear the mesh in onDestroy.
    world->setBuilder(built ? this : nullptr);
    // The mesh lies in this object's space and goes wherever the object goes.
    if (built) world->setFrame(&entity());
    return built;
}

void NavMeshSurface::onDestroy() {
    // Only the surface that built the current mesh clears it; if another has built since, its mesh
    // stays.
    if (auto* world = runtime().findService<NavigationWorld>(); world && world->builder() == this) world->clear();
}

}  // namespace sanctuary
