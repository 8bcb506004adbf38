#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/Mesh.h"

namespace sanctuary {

class AssetStore;

// The meshes of the loaded scenes, each built or loaded once and shared by every
// MeshFilter that describes it alike (so the renderer can batch them). Main thread.
class MeshLibrary {
public:
    static constexpr char serviceKey[] = "meshes";

    // A shape mesh (see MeshFilter for the names); nullptr for an unknown shape.
    std::shared_ptr<const Mesh> shape(const std::string& name, Vector3 size, int segments,
                                      const std::vector<Vector2>& outline);
    // A glTF 2.0 model from `path` (already resolved); nullptr and `error` set when
    // it cannot be read. A failed path is not tried again.
    std::shared_ptr<const Mesh> model(const std::string& path, std::string* error = nullptr);

    // The key under which a shape is kept; equal keys give the same mesh.
    static std::string shapeKey(const std::string& name, Vector3 size, int segments, const std::vector<Vector2>& outline);
    int meshCount() const { return static_cast<int>(meshes_.size()); }

private:
    std::map<std::string, std::shared_ptr<const Mesh>> meshes_;
    std::map<std::string, std::string> failures_;
};

}  // namespace sanctuary
