/*
 * Reads a glTF 2.0 model, text or binary, and flattens its scene into one Mesh. load fetches the
 * bytes and loadFromMemory parses them, then walks the node tree from the scene's roots: addNode
 * multiplies transforms down the tree and addPrimitive appends triangles already placed and
 * mirrored. Vertex data and indices are reached through view, which checks the bounds once for a
 * whole accessor. The helpers return false with a reason in `why`, and one failure gives up the
 * whole model.
 */
#include "platform/render/GltfMeshLoader.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/render/Matrix4.h"

namespace sanctuary {

namespace {

// Larger models are refused before any work: a phone-sized scene never needs more.
constexpr std::size_t maxVertices = 4'000'000;
// 268,435,456 bytes, compared with the file's size before memory is set aside for it.
constexpr std::size_t maxFileBytes = 256u << 20;
// Roots are depth 0, so 65 levels pass. The limit is also what ends the recursion when a node is
// its own descendant.
constexpr int maxNodeDepth = 64;

std::optional<Mesh> fail(std::string* error, const std::string& name, const std::string& message) {
    if (error) *error = name + ": " + message;
    return std::nullopt;
}

// A typed view of an accessor, checked to lie inside its buffer.
struct AccessorView {
    // Points into the model's buffer and owns nothing, so a view must not outlive the model.
    const unsigned char* data = nullptr;
    std::size_t count = 0;
    // Bytes from the start of one element to the start of the next; larger than the element when
    // attributes are interleaved.
    std::size_t stride = 0;
    int componentType = 0;
    int components = 0;
};

bool view(const tinygltf::Model& model, int index, AccessorView& out, std::string& why) {
    // The comma form, used for the failures in this file, assigns the reason to `why` first and
    // then returns false.
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) return why = "accessor index out of range", false;
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
    if (accessor.bufferView < 0 || static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size())
        return why = "accessor without a buffer view", false;
    const tinygltf::BufferView& bufferView = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (bufferView.buffer < 0 || static_cast<std::size_t>(bufferView.buffer) >= model.buffers.size())
        return why = "buffer view without a buffer", false;
    const tinygltf::Buffer& buffer = model.buffers[static_cast<std::size_t>(bufferView.buffer)];
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
    const int componentBytes = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    if (components <= 0 || componentBytes <= 0) return why = "accessor of an unknown type", false;
    const std::size_t element = static_cast<std::size_t>(components) * static_cast<std::size_t>(componentBytes);
    // A byteStride of 0 means tightly packed: three floats then step by 12 bytes.
    const std::size_t stride = bufferView.byteStride ? bufferView.byteStride : element;
    const std::size_t start = bufferView.byteOffset + accessor.byteOffset;
    // 12,000,000 elements, enough for three indices for each of maxVertices.
    if (accessor.count > maxVertices * 3) return why = "accessor too large", false;
    // Without this guard, count - 1 would wrap round for an empty accessor.
    if (accessor.count > 0) {
        // The last element needs only its own bytes, not a full stride. Three 12-byte positions at
        // stride 32 end at start + 64 + 12 = start + 76, so an interleaved buffer that stops there
        // is accepted.
        const std::size_t end = start + stride * (accessor.count - 1) + element;
        if (stride < element || end > bufferView.byteOffset + bufferView.byteLength || end > buffer.data.size())
            return why = "accessor runs past its buffer", false;
    }
    out = {buffer.data.data() + start, accessor.count, stride, accessor.componentType, components};
    return true;
}

// Component `c` of element `i`. The caller must have checked that the components are floats and
// that both numbers are in range. The bytes are copied because nothing here guarantees that the
// address is aligned for a float.
float readFloat(const AccessorView& v, std::size_t i, int c) {
    float value = 0;
    std::memcpy(&value, v.data + i * v.stride + static_cast<std::size_t>(c) * 4, 4);
    return value;
}

std::uint32_t readIndex(const AccessorView& v, std::size_t i) {
    const unsigned char* p = v.data + i * v.stride;
    switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value;
            std::memcpy(&value, p, 2);
            return value;
        }
        default: {
            std::uint32_t value;
            std::memcpy(&value, p, 4);
            return value;
        }
    }
}

// The node's local transform. A full matrix wins over separate parts; a part that is absent keeps
// its neutral value, so a node with neither gives no move, no turn and unit scale.
Matrix4 nodeMatrix(const tinygltf::Node& node) {
    Matrix4 m;
    if (node.matrix.size() == 16) {
        // Copied in file order, which glTF defines as column by column, so this relies on
        // Matrix4::m having the same layout.
        for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    Vector3 t{}, s{1, 1, 1};
    Quaternion r = Quaternion::identity();
    if (node.translation.size() == 3) t = {float(node.translation[0]), float(node.translation[1]), float(node.translation[2])};
    if (node.scale.size() == 3) s = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
    // glTF stores a rotation as x, y, z, w, and the values are handed on in that order.
    if (node.rotation.size() == 4)
        r = {float(node.rotation[0]), float(node.rotation[1]), float(node.rotation[2]), float(node.rotation[3])};
    return Matrix4::trs(t, r, s);
}

// Appends one primitive's triangles to `mesh`. Every check comes before the first vertex is added,
// so a failing primitive leaves the mesh as it was. With usable normals the vertices stay shared
// between triangles; otherwise they are split.
bool addPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive, const Matrix4& placement,
                  Mesh& mesh, std::string& why) {
    // tinygltf uses -1 for a mode that was never set, and glTF's default is triangles.
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) return true;  // lines, points: not drawn
    auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end()) return why = "a primitive without positions", false;
    AccessorView positions, normals, uvs, indices;
    if (!view(model, position->second, positions, why)) return false;
    if (positions.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || positions.components != 3)
        return why = "positions are not three floats", false;
    bool hasNormals = false, hasUvs = false;
    if (auto n = primitive.attributes.find("NORMAL"); n != primitive.attributes.end()) {
        if (!view(model, n->second, normals, why)) return false;
        // Normals in another format or number are passed over, not refused, and the primitive gets
        // flat normals instead. Texture coordinates are treated alike and fall back to zero.
        hasNormals = normals.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT && normals.components == 3 &&
                     normals.count == positions.count;
    }
    if (auto t = primitive.attributes.find("TEXCOORD_0"); t != primitive.attributes.end()) {
        if (!view(model, t->second, uvs, why)) return false;
        hasUvs = uvs.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT && uvs.components == 2 && uvs.count == positions.count;
    }
    if (mesh.positions.size() + positions.count > maxVertices) return why = "too many vertices", false;
    std::vector<std::uint32_t> order;
    if (primitive.indices >= 0) {
        if (!view(model, primitive.indices, indices, why)) return false;
        if (indices.components != 1) return why = "indices are not scalars", false;
        for (std::size_t i = 0; i < indices.count; ++i) {
            const std::uint32_t index = readIndex(indices, i);
            // The reads below go through `order` without a further check. Normals and texture
            // coordinates are used only when their count equals the positions' count, so this one
            // test covers all three.
            if (index >= positions.count) return why = "an index names no vertex", false;
            order.push_back(index);
        }
    } else {
        // Without indices the vertices are taken in file order, three to a triangle.
        for (std::size_t i = 0; i < positions.count; ++i) order.push_back(static_cast<std::uint32_t>(i));
    }
    // glTF is right-handed: mirroring x turns it into our frame and turns the
    // winding, so each triangle's last two corners swap.
    auto toOurs = [](Vector3 v) { return Vector3{-v.x, v.y, v.z}; };
    // A normal is a direction and must not pick up the placement's translation. Transforming it as
    // a point and subtracting the transformed zero point removes that: moved by (5, 0, 0), the
    // normal (0, 1, 0) becomes (5, 1, 0), and less the origin (0, 1, 0) again.
    const Vector3 origin = placement.transformPoint({});
    // The file's indices start from 0 in each primitive. With 100 vertices already in the mesh,
    // index 2 has to become 102. This must be read before vertices are added.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    if (hasNormals) {
        for (std::size_t i = 0; i < positions.count; ++i) {
            const Vector3 p = placement.transformPoint({readFloat(positions, i, 0), readFloat(positions, i, 1), readFloat(positions, i, 2)});
            const Vector3 n = placement.transformPoint({readFloat(normals, i, 0), readFloat(normals, i, 1), readFloat(normals, i, 2)}) - origin;
            const Vector2 uv = hasUvs ? Vector2{readFloat(uvs, i, 0), readFloat(uvs, i, 1)} : Vector2{};
            mesh.addVertex(toOurs(p), toOurs(n).normalized(), uv);
        }
        // One or two leftover corners are dropped: 7 indices give two triangles.
        for (std::size_t t = 0; t + 2 < order.size(); t += 3)
            mesh.addTriangle(base + order[t], base + order[t + 2], base + order[t + 1]);
        return true;
    }
    // Flat normals: each triangle gets corners of its own.
    for (std::size_t t = 0; t + 2 < order.size(); t += 3) {
        Vector3 corner[3];
        Vector2 uv[3];
        const std::uint32_t pick[3] = {order[t], order[t + 2], order[t + 1]};
        for (int k = 0; k < 3; ++k) {
            const std::size_t i = pick[k];
            corner[k] = toOurs(placement.transformPoint({readFloat(positions, i, 0), readFloat(positions, i, 1), readFloat(positions, i, 2)}));
            uv[k] = hasUvs ? Vector2{readFloat(uvs, i, 0), readFloat(uvs, i, 1)} : Vector2{};
        }
        // The corners are already mirrored and swapped, so the normal needs no flip. Unplaced
        // corners (0, 0, 0), (1, 0, 0), (0, 1, 0) arrive as (0, 0, 0), (0, 1, 0), (-1, 0, 0), and
        // the cross product is (0, 0, 1), the original facing mirrored in x.
        const Vector3 normal = Vector3::cross(corner[1] - corner[0], corner[2] - corner[0]).normalized();
        const std::uint32_t a = mesh.addVertex(corner[0], normal, uv[0]);
        const std::uint32_t b = mesh.addVertex(corner[1], normal, uv[1]);
        const std::uint32_t c = mesh.addVertex(corner[2], normal, uv[2]);
        mesh.addTriangle(a, b, c);
    }
    return true;
}

// Adds a node's mesh and then its children, depth first. The parent's placement multiplies from
// the left, so the node's own transform applies before those of its ancestors. A mesh named by
// several nodes is added again for each, with that node's placement.
bool addNode(const tinygltf::Model& model, int index, const Matrix4& parent, int depth, Mesh& mesh, std::string& why) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size()) return why = "node index out of range", false;
    if (depth > maxNodeDepth) return why = "nodes nest too deep (or in a loop)", false;
    const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(index)];
    const Matrix4 placement = parent * nodeMatrix(node);
    if (node.mesh >= 0) {
        if (static_cast<std::size_t>(node.mesh) >= model.meshes.size()) return why = "mesh index out of range", false;
        for (const tinygltf::Primitive& primitive : model.meshes[static_cast<std::size_t>(node.mesh)].primitives)
            if (!addPrimitive(model, primitive, placement, mesh, why)) return false;
    }
    for (int child : node.children)
        if (!addNode(model, child, placement, depth + 1, mesh, why)) return false;
    return true;
}

// Pictures are not needed for the mesh: accept them unread.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Returning false would make tinygltf refuse the whole model.
    return true;
}

}  // namespace

std::optional<Mesh> GltfMeshLoader::load(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail(error, path, "cannot be opened");
    file.seekg(0, std::ios::end);
    // A failed tellg gives -1, which turns into the largest size_t and is refused by the limit
    // below.
    const auto size = static_cast<std::size_t>(file.tellg());
    if (size > maxFileBytes) return fail(error, path, "is larger than a model may be");
    file.seekg(0);
    std::string bytes(size, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(size));
    // The folder against which the model's relative buffer paths are resolved: "models/a.gltf"
    // gives "models", a bare "a.gltf" gives ".".
    const auto slash = path.find_last_of('/');
    return loadFromMemory(bytes, path, slash == std::string::npos ? "." : path.substr(0, slash), error);
}

std::optional<Mesh> GltfMeshLoader::loadFromMemory(const std::string& bytes, const std::string& name,
                                                   const std::string& baseFolder, std::string* error) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    try {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto length = static_cast<unsigned int>(bytes.size());
        // The binary form begins with these four bytes; anything else is parsed as JSON text.
        if (bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0)
            ok = loader.LoadBinaryFromMemory(&model, &err, &warn, data, length, baseFolder);
        else
            ok = loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), length, baseFolder);
    } catch (const std::exception& e) {
        return fail(error, name, std::string("cannot be read: ") + e.what());
    }
    if (!ok) return fail(error, name, "is not a readable glTF 2.0 file" + (err.empty() ? std::string() : ": " + err));
    Mesh mesh;
    std::string why;
    // Only one scene is loaded: the default one, or the first when the default is absent or out of
    // range. With no scenes the list stays empty and the load ends as "holds no triangles".
    std::vector<int> roots;
    if (model.defaultScene >= 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size())
        roots = model.scenes[static_cast<std::size_t>(model.defaultScene)].nodes;
    else if (!model.scenes.empty())
        roots = model.scenes.front().nodes;
    for (int root : roots)
        if (!addNode(model, root, Matrix4::identity(), 0, mesh, why)) return fail(error, name, why);
    // A model made only of lines or points ends here, since addPrimitive passes over them without
    // an error.
    if (mesh.empty()) return fail(error, name, "holds no triangles");
    return mesh;
}

}  // namespace sanctuary
