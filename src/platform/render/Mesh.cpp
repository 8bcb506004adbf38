/*
 * Grows and checks indexed triangle data. Positions, normals and texture coordinates are parallel
 * arrays, so addVertex and append extend all three together; addTriangle stores indices unchecked,
 * and valid tests the finished result.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

namespace sanctuary {

std::uint32_t Mesh::addVertex(Vector3 position, Vector3 normal, Vector2 uv) {
    positions.push_back(position);
    normals.push_back(normal);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void Mesh::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void Mesh::append(const Mesh& other, Vector3 offset) {
    // Taken before any position is added, since it shifts the other mesh's indices: with 4
    // vertices here, its index 2 becomes 6.
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (Vector3 p : other.positions) positions.push_back(p + offset);
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

Bounds Mesh::bounds() const {
    if (positions.empty()) return Bounds{};
    // Starting from a real position rather than zero keeps the origin out of the box unless the
    // mesh reaches it.
    Vector3 low = positions.front(), high = positions.front();
    for (Vector3 p : positions) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return Bounds{(low + high) * 0.5f, high - low};
}

bool Mesh::valid() const {
    if (normals.size() != positions.size() || uvs.size() != positions.size() || indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < positions.size(); });
}

}  // namespace sanctuary
