#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Matrix4.h"

namespace sanctuary {

class Camera;
class Entity;
class Runtime;
struct Mesh;

// Draws the 3D world of the loaded scenes into the current GL 3.3 context: the
// sky, then the visible mesh renderers (LOD groups choose first), lit by the first
// light and fogged as the first RenderSettings says, seen through the main camera
// (the "MainCamera" object's, else the first enabled camera, else the settings'
// view). Solid meshes are batched: one instanced draw call per material and
// mesh; blended ones follow, farthest first. Main thread; GL objects are made on first use and freed with it.
class SceneRenderer {
public:
    explicit SceneRenderer(Runtime& runtime);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws one frame into the bound framebuffer of `width` x `height` pixels.
    // False (and logged once) when the shaders could not be built.
    bool draw(int width, int height);

    // What the last frame drew: renderers, GL draw calls for meshes (the sky not counted).
    int drawnRenderers() const { return drawnRenderers_; }
    int drawCalls() const { return drawCalls_; }

    // One mesh to draw: what the frame gathers from the scene (also used by the benchmark).
    struct Item {
        std::shared_ptr<const Mesh> mesh;
        const Material* material = nullptr;
        Matrix4 model;
        Vector3 position;
    };
    // The items the next frame would draw, in scene order.
    std::vector<Item> gather();
    // The camera the frame is seen through, or nullptr (a default view is used).
    Camera* viewCamera();

    // The GLSL of the mesh shader, for programs that draw the same way.
    static const char* meshVertexShader();
    static const char* meshFragmentShader();

private:
    struct GpuMesh;
    bool ensureShaders();
    GpuMesh& upload(const std::shared_ptr<const Mesh>& mesh);
    unsigned texture(const std::string& path);
    void collect(Entity& entity, std::vector<Item>& items);
    void applyMaterial(const Material& material);

    Runtime& runtime_;
    bool shadersFailed_ = false;
    unsigned meshProgram_ = 0;
    unsigned skyProgram_ = 0;
    unsigned skyArray_ = 0;
    unsigned instanceBuffer_ = 0;
    // Uploaded meshes; each keeps its mesh alive so that no address is reused under it.
    std::map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::map<std::string, unsigned> textures_;
    std::vector<float> instanceData_;
    int drawnRenderers_ = 0;
    int drawCalls_ = 0;
};

}  // namespace sanctuary
