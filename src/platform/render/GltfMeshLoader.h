#pragma once

#include <optional>
#include <string>

#include "platform/render/Mesh.h"

namespace sanctuary {

// Reads the triangles of a glTF 2.0 file (.gltf with its buffers, or .glb) into
// one mesh: every triangle primitive of the default scene's nodes, placed by the
// node transforms and turned into our left-handed frame (x mirrored). Positions
// are required; missing normals are made flat, missing texture coordinates zero.
class GltfMeshLoader {
public:
    // The mesh, or nothing with `error` naming the file and the fault.
    static std::optional<Mesh> load(const std::string& path, std::string* error = nullptr);
    // The same from the bytes of a .glb or .gltf file (`baseFolder` finds its buffers).
    static std::optional<Mesh> loadFromMemory(const std::string& bytes, const std::string& name,
                                              const std::string& baseFolder, std::string* error = nullptr);
};

}  // namespace sanctuary
