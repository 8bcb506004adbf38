#pragma once

#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/Mesh.h"

namespace sanctuary {

// Meshes of simple shapes, each centred on the origin and `size` across in
// metres (x width, y height, z depth). `segments` is the number of sides around
// a round shape, clamped to 3..128. Sizes below zero count as zero.
class MeshShapes {
public:
    static Mesh box(Vector3 size);
    // A flat rectangle in the x-z plane, facing up (+y).
    static Mesh plane(Vector2 size);
    // A round column along y, capped at both ends; x and z are its diameters.
    static Mesh cylinder(Vector3 size, int segments = 24);
    // A round cone along y: the base at the bottom, the apex at the top.
    static Mesh cone(Vector3 size, int segments = 24);
    // A sphere (an ellipsoid where the sizes differ).
    static Mesh sphere(Vector3 size, int segments = 24);
    // A cylinder with half-sphere ends along y; x is its diameter, y the whole
    // height (at least the diameter).
    static Mesh capsule(Vector3 size, int segments = 24);
    // A prism: the outline (points x, z, in either turning sense) extruded along y
    // over `height`, with flat caps. Fewer than three distinct points, or an outline
    // that crosses itself, give an empty mesh.
    static Mesh extrusion(const std::vector<Vector2>& outline, float height);

    // Triangles covering a simple polygon (ear clipping), as index triples into
    // `points`, wound counter-clockwise in the x-y plane; empty for a polygon that
    // has fewer than three points, no area or crosses itself.
    static std::vector<int> triangulate(const std::vector<Vector2>& points);
};

}  // namespace sanctuary
