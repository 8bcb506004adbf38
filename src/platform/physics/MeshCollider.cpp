/*
 * Holds a triangle mesh and its bounds. Both ways in, setMesh and reading a record, filter the
 * indices before the world builds a shape from them.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"

namespace sanctuary {

void MeshCollider::setMesh(std::vector<Vector3> vertices, std::vector<int32_t> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    sanitize();
    geometryChanged();
}

void MeshCollider::sanitize() {
    std::vector<int32_t> kept;
    kept.reserve(triangles_.size());
    const auto count = static_cast<int32_t>(vertices_.size());
    // With seven indices the loop runs at 0 and 3; at 6 the test 8 < 7 fails, so the seventh is
    // dropped.
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        kept.insert(kept.end(), {a, b, c});
    }
    triangles_ = std::move(kept);
}

Bounds MeshCollider::bounds() const {
    const Transform& t = transform();
    if (vertices_.empty()) return {t.position(), Vector3::zero()};
    Vector3 first = t.transformPoint(vertices_[0]);
    Bounds box(first, Vector3::zero());
    for (Vector3 v : vertices_) box.encapsulate(t.transformPoint(v));
    return box;
}

void MeshCollider::describe(Fields& f) {
    f.field("vertices", vertices_);
    f.field("triangles", triangles_);
    // Must come before Collider::describe, which on reading makes the world rebuild its shape from
    // these triangles.
    if (f.reading()) sanitize();
    Collider::describe(f);
}

}  // namespace sanctuary
