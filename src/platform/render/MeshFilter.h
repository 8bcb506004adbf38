#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

struct Mesh;

// The mesh of an entity, described in the scene: a shape ("box", "plane",
// "cylinder", "cone", "sphere", "capsule", "extrusion") of `size` metres, or a
// glTF 2.0 model ("model": an asset path, .gltf or .glb). Meshes with the same
// description are built once and shared (MeshLibrary).
class MeshFilter : public Component {
    SANCTUARY_COMPONENT(MeshFilter)
public:
    std::string shape = "box";
    Vector3 size{1, 1, 1};
    // Sides around round shapes, 3..128.
    int segments = 24;
    // For "extrusion": the outline's (x, z) points; it is extruded along y by size.y.
    std::vector<Vector2> outline;
    // A glTF model under the assets folder; when set it takes the place of the shape.
    std::string model;

    // The mesh as described now (built on first use and when the description
    // changed); nullptr for an unknown shape or a model that does not load (logged once).
    std::shared_ptr<const Mesh> mesh();

    void describe(Fields& f) override;

private:
    // The description the mesh was built from (compared each frame, cheaply).
    struct Built {
        std::string shape;
        Vector3 size;
        int segments = 0;
        std::vector<Vector2> outline;
        std::string model;
        bool operator==(const Built&) const = default;
    };
    std::shared_ptr<const Mesh> mesh_;
    std::optional<Built> built_;
};

}  // namespace sanctuary
