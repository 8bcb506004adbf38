#include "platform/render/GltfMeshLoader.h"

#include <gtest/gtest.h>

namespace sanctuary {
namespace {

// One triangle (0,0,0), (1,0,0), (0,1,0) with its buffer inline; `indices` and
// `translation` are pasted in to make the faulty variants.
std::string triangleFile(const std::string& indexBytes = "AAABAAIAAAA=", int indexCount = 3,
                         const std::string& node = R"({"mesh": 0, "translation": [0, 0, 2]})") {
    // 36 bytes of positions, then 8 bytes of unsigned short indices (0, 1, 2, padding).
    const std::string positions = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [)" + node +
           R"(], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
       "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" + positions +
           R"("}, {"byteLength": 8, "uri": "data:application/octet-stream;base64,)" + indexBytes + R"("}],
       "bufferViews": [{"buffer": 0, "byteLength": 36}, {"buffer": 1, "byteLength": 8}],
       "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "max": [1, 1, 0], "min": [0, 0, 0]},
                     {"bufferView": 1, "componentType": 5123, "count": )" + std::to_string(indexCount) + R"(, "type": "SCALAR"}]})";
}

// A triangle is placed by its node, mirrored into our left-handed frame with its
// winding kept facing the same way, and given a flat normal when it has none.
TEST(GltfMeshLoader, ReadsTrianglesIntoOurFrame) {
    std::string error;
    auto mesh = GltfMeshLoader::loadFromMemory(triangleFile(), "triangle.gltf", ".", &error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_TRUE(mesh->valid());
    ASSERT_EQ(mesh->triangleCount(), 1);
    const Bounds b = mesh->bounds();
    EXPECT_NEAR(b.min().x, -1, 1e-6f);  // x mirrored
    EXPECT_NEAR(b.max().y, 1, 1e-6f);
    EXPECT_NEAR(b.center.z, 2, 1e-6f);  // moved by the node
    // In glTF the triangle faces +z; mirrored it still faces +z.
    const Vector3 face = Vector3::cross(mesh->positions[mesh->indices[1]] - mesh->positions[mesh->indices[0]],
                                        mesh->positions[mesh->indices[2]] - mesh->positions[mesh->indices[0]]);
    EXPECT_GT(face.z, 0);  // our winding: (b - a) x (c - a) points out of the front
    EXPECT_NEAR(mesh->normals[0].z, 1, 1e-5f);
}

// Faulty files are refused with the file's name and the fault, never a crash.
TEST(GltfMeshLoader, RefusesFaultyFiles) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    const Case cases[] = {
        {"not JSON", "{{{", "triangle.gltf"},
        {"index past the vertices", triangleFile("AAABAAUAAAA="), "names no vertex"},
        {"more indices than the buffer holds", triangleFile("AAABAAIAAAA=", 9), "past its buffer"},
        {"a node that is its own child", triangleFile("AAABAAIAAAA=", 3, R"({"mesh": 0, "children": [0]})"), "too deep"},
        {"no triangles at all", R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": []}]})", "no triangles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(GltfMeshLoader::loadFromMemory(c.text, "triangle.gltf", ".", &error));
        EXPECT_NE(error.find("triangle.gltf"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(GltfMeshLoader::load("/nonexistent/model.glb", &error));
    EXPECT_NE(error.find("model.glb"), std::string::npos);
}

}  // namespace
}  // namespace sanctuary
