#include "platform/render/MeshShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace sanctuary {
namespace {

// The volume enclosed by a closed mesh (divergence theorem): positive only when
// every triangle is wound to face out.
float enclosedVolume(const Mesh& mesh) {
    float volume = 0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vector3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                      c = mesh.positions[mesh.indices[t + 2]];
        volume += Vector3::dot(a, Vector3::cross(b, c)) / 6.0f;
    }
    return volume;
}

// Every shape is a valid, closed, outward-wound mesh of the size asked for, its
// vertex normals on the same side as its faces.
TEST(MeshShapes, ShapesAreClosedOutwardAndOfTheirSize) {
    const float pi = std::numbers::pi_v<float>;
    const std::vector<Vector2> lShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    struct Case {
        const char* name;
        Mesh mesh;
        Vector3 size;
        float volume;
        float tolerance;  // round shapes with 48 sides come close to the true volume
    };
    const Case cases[] = {
        {"box", MeshShapes::box({2, 3, 4}), {2, 3, 4}, 24, 1e-4f},
        {"cylinder", MeshShapes::cylinder({2, 4, 2}, 48), {2, 4, 2}, pi * 4, 0.02f},
        {"cone", MeshShapes::cone({2, 3, 2}, 48), {2, 3, 2}, pi * 1, 0.02f},
        {"sphere", MeshShapes::sphere({2, 2, 2}, 48), {2, 2, 2}, 4.0f / 3.0f * pi, 0.03f},
        {"capsule", MeshShapes::capsule({1, 3, 1}, 48), {1, 3, 1}, pi * 0.25f * 2 + 4.0f / 3.0f * pi * 0.125f, 0.03f},
        {"concave extrusion", MeshShapes::extrusion(lShape, 2), {2, 2, 3}, 4 * 2, 1e-4f},
        {"reversed outline", MeshShapes::extrusion({lShape.rbegin(), lShape.rend()}, 2), {2, 2, 3}, 8, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.mesh.valid());
        ASSERT_FALSE(c.mesh.empty());
        const Bounds bounds = c.mesh.bounds();
        EXPECT_NEAR(bounds.size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(bounds.size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(bounds.size.z, c.size.z, 1e-3f);
        EXPECT_NEAR(enclosedVolume(c.mesh), c.volume, c.volume * c.tolerance);
        for (std::size_t t = 0; t + 2 < c.mesh.indices.size(); t += 3) {
            const auto a = c.mesh.indices[t], b = c.mesh.indices[t + 1], d = c.mesh.indices[t + 2];
            const Vector3 face = Vector3::cross(c.mesh.positions[b] - c.mesh.positions[a], c.mesh.positions[d] - c.mesh.positions[a]);
            ASSERT_GT(face.magnitude(), 0) << "degenerate triangle " << t / 3;
            ASSERT_GT(Vector3::dot(face, c.mesh.normals[a] + c.mesh.normals[b] + c.mesh.normals[d]), 0) << "triangle " << t / 3;
        }
    }
    // The plane: one quad facing up.
    const Mesh plane = MeshShapes::plane({4, 2});
    ASSERT_EQ(plane.triangleCount(), 2);
    const Vector3 face = Vector3::cross(plane.positions[1] - plane.positions[0], plane.positions[2] - plane.positions[0]);
    EXPECT_GT(face.y, 0);
    EXPECT_NEAR(plane.bounds().size.x, 4, 1e-5f);
    EXPECT_NEAR(plane.bounds().size.z, 2, 1e-5f);
}

// Outlines that enclose nothing, or cross themselves, give nothing rather than
// a tangle of triangles; a closing copy of the first point is tolerated.
TEST(MeshShapes, BadOutlinesGiveNoMesh) {
    struct Case {
        const char* name;
        std::vector<Vector2> outline;
        bool empty;
    };
    const Case cases[] = {
        {"no points", {}, true},
        {"two points", {{0, 0}, {1, 0}}, true},
        {"on one line", {{0, 0}, {1, 0}, {2, 0}}, true},
        {"repeated point", {{0, 0}, {0, 0}, {1, 0}}, true},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, true},
        {"closed square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh mesh = MeshShapes::extrusion(c.outline, 1);
        EXPECT_EQ(mesh.empty(), c.empty);
        if (!c.empty) {
            EXPECT_NEAR(enclosedVolume(mesh), 1, 1e-5f);
        }
    }
    // Negative sizes count as zero; segment counts are clamped, never zero.
    EXPECT_TRUE(MeshShapes::cylinder({1, 1, 1}, 0).valid());
    EXPECT_NEAR(MeshShapes::box({-1, 1, 1}).bounds().size.x, 0, 1e-6f);
}

}  // namespace
}  // namespace sanctuary
