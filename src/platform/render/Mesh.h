#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

// Triangles in an object's local space: one normal and texture coordinate per
// vertex, three indices per triangle wound so that (b - a) x (c - a) points out
// of the shape. Built by MeshShapes or loaded from glTF; shared read-only once built.
struct Mesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // unit length, one per position
    std::vector<Vector2> uvs;      // one per position
    std::vector<std::uint32_t> indices;

    bool empty() const { return indices.empty(); }
    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }

    // Adds a vertex and returns its index.
    std::uint32_t addVertex(Vector3 position, Vector3 normal, Vector2 uv);
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Appends `other`, its positions moved by `offset`.
    void append(const Mesh& other, Vector3 offset = {});
    // The box around every position (empty mesh: a zero box at the origin).
    Bounds bounds() const;
    // True when the arrays agree in length and every index names a vertex.
    bool valid() const;
};

}  // namespace sanctuary
