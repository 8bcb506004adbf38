/*
 * Caches meshes by a text key, building shapes through MeshShapes and loading models through
 * GltfMeshLoader on first request. Shapes and models share one map, while failed model paths are
 * kept apart with their messages.
 */
#include "platform/render/MeshLibrary.h"

#include <cstdio>

#include "platform/render/GltfMeshLoader.h"
#include "platform/render/MeshShapes.h"

namespace sanctuary {

// A box of size (1, 2, 3) with 24 segments gets "box|1,2,3|24". %g keeps six significant digits,
// so sizes that differ only beyond them share a mesh. The outline counts only for an extrusion;
// other shapes ignore it.
std::string MeshLibrary::shapeKey(const std::string& name, Vector3 size, int segments, const std::vector<Vector2>& outline) {
    std::string key = name;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "|%g,%g,%g|%d", size.x, size.y, size.z, segments);
    key += buffer;
    if (name == "extrusion")
        for (Vector2 p : outline) {
            std::snprintf(buffer, sizeof buffer, "|%g,%g", p.x, p.y);
            key += buffer;
        }
    return key;
}

std::shared_ptr<const Mesh> MeshLibrary::shape(const std::string& name, Vector3 size, int segments,
                                               const std::vector<Vector2>& outline) {
    const std::string key = shapeKey(name, size, segments, outline);
    // An extrusion whose outline cannot be filled is stored as an empty mesh, not null; an unknown
    // name returns null below and is never stored.
    if (auto found = meshes_.find(key); found != meshes_.end()) return found->second;
    Mesh mesh;
    if (name == "box") mesh = MeshShapes::box(size);
    else if (name == "plane") mesh = MeshShapes::plane({size.x, size.z});
    else if (name == "cylinder") mesh = MeshShapes::cylinder(size, segments);
    else if (name == "cone") mesh = MeshShapes::cone(size, segments);
    else if (name == "sphere") mesh = MeshShapes::sphere(size, segments);
    else if (name == "capsule") mesh = MeshShapes::capsule(size, segments);
    else if (name == "extrusion") mesh = MeshShapes::extrusion(outline, size.y);
    else return nullptr;
    auto shared = std::make_shared<const Mesh>(std::move(mesh));
    meshes_.emplace(key, shared);
    return shared;
}

std::shared_ptr<const Mesh> MeshLibrary::model(const std::string& path, std::string* error) {
    const std::string key = "model|" + path;
    if (auto found = meshes_.find(key); found != meshes_.end()) return found->second;
    // Repeats the first failure's message without touching the file again, for as long as this
    // library lives.
    if (auto failed = failures_.find(path); failed != failures_.end()) {
        if (error) *error = failed->second;
        return nullptr;
    }
    std::string message;
    auto mesh = GltfMeshLoader::load(path, &message);
    if (!mesh) {
        failures_.emplace(path, message);
        if (error) *error = message;
        return nullptr;
    }
    auto shared = std::make_shared<const Mesh>(std::move(*mesh));
    meshes_.emplace(key, shared);
    return shared;
}

}  // namespace sanctuary
