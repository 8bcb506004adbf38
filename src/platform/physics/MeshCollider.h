#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace sanctuary {

// A static triangle mesh in the entity's local space: vertices and three vertex
// indices per triangle. It never moves with a dynamic body (it follows its
// transform instead) and, as a trigger, only notices shapes that cross its surface.
class MeshCollider : public Collider {
    SANCTUARY_COMPONENT(MeshCollider)
public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int32_t>& triangles() const { return triangles_; }
    // Replaces the mesh; indices out of range and a trailing partial triangle are dropped.
    void setMesh(std::vector<Vector3> vertices, std::vector<int32_t> triangles);

    Bounds bounds() const override;
    Shape shape() const override { return Shape::Mesh; }
    void describe(Fields& f) override;

private:
    void sanitize();
    std::vector<Vector3> vertices_;
    std::vector<int32_t> triangles_;
};

}  // namespace sanctuary
