/*
 * Draws the loaded scenes with OpenGL 3.3: `draw` picks the settings, view and sun, paints the
 * sky, lets the level-of-detail groups choose, then gathers the visible meshes and draws them in
 * instanced batches. The gathered items pass through two sorted lists into one instance buffer,
 * and its order must match the lists because a batch finds its matrices by index. Programs, meshes
 * and textures are created on first use and kept for later frames. A GL context must be current
 * while drawing and in the destructor.
 */
#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Mathf.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlTexture.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/AssetStore.h"

namespace sanctuary {

namespace {

// A mat4 attribute takes four locations and a mat3 three, so `aModel` fills 3 to 6 and
// `aNormalMatrix` 7 to 9. `upload` and `drawRun` rely on these numbers.
const char* const vertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
uniform vec2 uTiling;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv * uTiling;
    gl_Position = uViewProjection * world;
}
)";

// Back faces flip their normal so that double-sided materials are lit on both sides. Ambient light
// blends by the normal's height: n.y of 1 gives the sky colour, 0 an even mix, -1 the ground
// colour. Fog also covers unlit materials but leaves alpha alone; with a range of 80 to 600, a
// point 340 away is (340 - 80) / 520 = half fogged.
const char* const fragmentSource = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform bool uUseTexture;
uniform bool uUnlit;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec4 base = uColor;
    if (uUseTexture) base *= texture(uTexture, vUv);
    vec3 colour = base.rgb;
    if (!uUnlit) {
        vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
        float sun = max(dot(n, uToSun), 0.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        colour = base.rgb * (ambient + uSunColor * sun);
    }
    float fog = clamp((distance(vWorld, uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(colour, uFogColor, fog), base.a);
}
)";

// The sky: one triangle over the whole view; each pixel looks up its direction.
const char* const skyVertexSource = R"(#version 330 core
out vec2 vScreen;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vScreen = corner;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Below the horizon the ground colour is reached in full at d.y = -1/12, about five degrees down.
// The power of 900 makes the small sun disc and the power of 12 the wide glow around it.
const char* const skyFragmentSource = R"(#version 330 core
in vec2 vScreen;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uHalfView;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(uForward + vScreen.x * uHalfView.x * uRight + vScreen.y * uHalfView.y * uUp);
    vec3 colour = d.y >= 0.0 ? mix(uHorizonColor, uSkyColor, pow(d.y, 0.6))
                             : mix(uHorizonColor, uGroundColor, min(-d.y * 12.0, 1.0));
    float sun = max(dot(d, uToSun), 0.0);
    colour += uSunColor * (pow(sun, 900.0) * 2.0 + pow(sun, 12.0) * 0.25);
    fragColor = vec4(colour, 1.0);
}
)";

// glUniform writes to the program in use, so `program` must already be the current one here and in
// `setVector`. Alpha is dropped.
void setColour(GLuint program, const char* name, Color c) { glUniform3f(glGetUniformLocation(program, name), c.r, c.g, c.b); }
void setVector(GLuint program, const char* name, Vector3 v) { glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z); }

// 25 floats make a stride of 100 bytes; `appendInstance` must write exactly this many for each
// item.
constexpr int floatsPerInstance = 16 + 9;  // model matrix, normal matrix

// The model matrix and the matrix that turns normals along with it (rotation
// over scale, so that squashed shapes keep upright normals).
void appendInstance(std::vector<float>& out, const SceneRenderer::Item& item) {
    out.insert(out.end(), item.model.m, item.model.m + 16);
    Vector3 columns[3] = {{item.model.m[0], item.model.m[1], item.model.m[2]},
                          {item.model.m[4], item.model.m[5], item.model.m[6]},
                          {item.model.m[8], item.model.m[9], item.model.m[10]}};
    // A model column is a rotation axis times its scale s, so dividing by the squared length
    // leaves the axis over s. With a scale of 2 the column has length 2 and becomes 2 / 4 = 0.5
    // long. The fragment shader normalizes the result.
    for (Vector3& c : columns) {
        const float lengthSquared = Vector3::dot(c, c);
        // An axis scaled to almost nothing gets a zero column instead of a division by zero.
        c = lengthSquared > 1e-12f ? c * (1.0f / lengthSquared) : Vector3{};
        out.insert(out.end(), {c.x, c.y, c.z});
    }
}

}  // namespace

// The GL names of one uploaded mesh. The struct does not free them itself; the destructor of
// `SceneRenderer` does.
struct SceneRenderer::GpuMesh {
    std::shared_ptr<const Mesh> mesh;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
};

// Makes no GL call, so no context is needed yet; `ensureShaders` creates the first GL objects when
// something is drawn.
SceneRenderer::SceneRenderer(Runtime& runtime) : runtime_(runtime) {}

SceneRenderer::~SceneRenderer() {
    for (auto& [key, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu->vertexArray);
        glDeleteBuffers(1, &gpu->vertexBuffer);
        glDeleteBuffers(1, &gpu->indexBuffer);
    }
    // An entry can hold zero, because `texture` remembers a picture that failed to load that way.
    for (auto& [path, name] : textures_)
        if (name) glDeleteTextures(1, &name);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (skyArray_) glDeleteVertexArrays(1, &skyArray_);
    if (meshProgram_) glDeleteProgram(meshProgram_);
    if (skyProgram_) glDeleteProgram(skyProgram_);
}

// The same sources that `ensureShaders` links, for callers that need the text.
const char* SceneRenderer::meshVertexShader() { return vertexSource; }
const char* SceneRenderer::meshFragmentShader() { return fragmentSource; }

bool SceneRenderer::ensureShaders() {
    if (meshProgram_ && skyProgram_) return true;
    // A failed build is remembered, so the error is logged once and not again on each frame.
    if (shadersFailed_) return false;
    std::string log;
    meshProgram_ = linkProgram(vertexSource, fragmentSource, log);
    if (meshProgram_) skyProgram_ = linkProgram(skyVertexSource, skyFragmentSource, log);
    if (!meshProgram_ || !skyProgram_) {
        shadersFailed_ = true;
        runtime_.log().error("The 3D shaders do not build: {0}", log);
        return false;
    }
    // The sky has no vertex data, but the core profile still needs a vertex array bound to draw.
    glGenVertexArrays(1, &skyArray_);
    glGenBuffers(1, &instanceBuffer_);
    return true;
}

SceneRenderer::GpuMesh& SceneRenderer::upload(const std::shared_ptr<const Mesh>& mesh) {
    // Meshes are looked up by address. The entry also holds a shared pointer to its mesh, so the
    // address cannot pass to another mesh while the entry exists. An uploaded mesh is not read
    // again: a changed shape needs a new Mesh object.
    auto& slot = meshes_[mesh.get()];
    if (slot) return *slot;
    slot = std::make_unique<GpuMesh>();
    GpuMesh& gpu = *slot;
    gpu.mesh = mesh;
    std::vector<float> vertices;
    vertices.reserve(mesh->positions.size() * 8);
    // Normals and texture coordinates are read at each position's index, so both lists must be at
    // least as long as `positions`.
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        const Vector3 p = mesh->positions[i], n = mesh->normals[i];
        const Vector2 uv = mesh->uvs[i];
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glGenVertexArrays(1, &gpu.vertexArray);
    glBindVertexArray(gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    // Eight floats make 32 bytes per vertex: position at byte 0, normal at 12, texture coordinates
    // at 24.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glGenBuffers(1, &gpu.indexBuffer);
    // The vertex array records this binding, so it must be made while that array is bound;
    // `drawRun` then needs to bind only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(mesh->indices.size());
    // Per-instance matrices come from the shared instance buffer (set per batch).
    for (GLuint location = 3; location < 10; ++location) {
        glEnableVertexAttribArray(location);
        // A divisor of 1 moves these seven matrix columns on once per instance instead of once per
        // vertex.
        glVertexAttribDivisor(location, 1);
    }
    // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
    return gpu;
}

unsigned SceneRenderer::texture(const std::string& path) {
    // A stored zero is returned too, so an unreadable picture is not decoded again or warned about
    // twice.
    if (auto found = textures_.find(path); found != textures_.end()) return found->second;
    // The new entry starts at zero, and the reference lets the code below fill it in place.
    unsigned& name = textures_[path];
    AssetStore* assets = runtime_.findService<AssetStore>();
    const std::string file = assets ? assets->resolve(path) : path;
    DecodedImage picture;
    std::string error;
    // Decoding checks the picture's size before it allocates anything.
    if (!GlTexture::decodeFile(file, picture, error)) {
        runtime_.log().warning("Texture {0} cannot be read: {1}", path, error);
        return name = 0;
    }
    const int width = picture.width, height = picture.height;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The rows are packed without padding; setting this here avoids depending on a value left by
    // other GL code.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Picture rows run top-down; texture coordinates start at the bottom.
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(width) * height * 4);
    // Row 0 of the copy takes the last row of the picture: with a height of 3, rows 0, 1, 2 come
    // from 2, 1, 0.
    for (int row = 0; row < height; ++row)
        std::copy_n(picture.rgba.data() + static_cast<std::size_t>(height - 1 - row) * width * 4,
                    static_cast<std::size_t>(width) * 4, flipped.data() + static_cast<std::size_t>(row) * width * 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return name;
}

// Walks the entity and its children depth first, adding a parent before its children. An inactive
// entity ends the walk for its whole branch.
void SceneRenderer::collect(Entity& entity, std::vector<Item>& items) {
    if (!entity.activeInHierarchy()) return;
    auto* renderer = entity.getComponent<MeshRenderer>();
    auto* filter = entity.getComponent<MeshFilter>();
    if (renderer && filter && renderer->isVisible()) {
        std::shared_ptr<const Mesh> mesh = filter->mesh();
        if (mesh && !mesh->empty()) {
            const Bounds local = mesh->bounds();
            // Keeps the renderer's box in step with the mesh it draws, writing only when they
            // differ.
            if (!(renderer->localCenter() == local.center && renderer->localSize() == local.size))
                renderer->setLocalBounds(local.center, local.size);
            const Transform& t = entity.transform();
            // The item shares ownership of the mesh but only points at the renderer's material, so
            // items must not outlive the renderers; `draw` gathers afresh on each call.
            items.push_back({std::move(mesh), &renderer->material,
                             Matrix4::trs(t.position(), t.rotation(), t.lossyScale()), t.position()});
        }
    }
    for (int i = 0; i < entity.childCount(); ++i) collect(entity.child(i), items);
}

// The order follows the scene search order, then the roots, then depth. The stable sorts in `draw`
// keep it for items that compare equal.
std::vector<SceneRenderer::Item> SceneRenderer::gather() {
    std::vector<Item> items;
    for (Scene* scene : runtime_.sceneSearchOrder())
        for (int i = 0; i < scene->rootCount(); ++i) collect(scene->root(i), items);
    return items;
}

namespace {

// Searches scenes, roots and children in order and gives null when no T is active and enabled. The
// component found still belongs to its entity.
template <class T>
T* firstEnabled(Runtime& runtime) {
    for (Scene* scene : runtime.sceneSearchOrder())
        for (int i = 0; i < scene->rootCount(); ++i)
            for (T* c : scene->root(i).template getComponentsInChildren<T>())
                if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

}  // namespace

// The main camera wins if it is active and enabled, otherwise the first enabled one does. Null
// makes `draw` use the view from the settings.
Camera* SceneRenderer::viewCamera() {
    if (Camera* main = Camera::main(runtime_); main && main->isActiveAndEnabled()) return main;
    return firstEnabled<Camera>(runtime_);
}

// Needs `meshProgram_` in use. The culling state it sets lasts until the next material, so `draw`
// switches culling off when it ends.
void SceneRenderer::applyMaterial(const Material& material) {
    glUniform4f(glGetUniformLocation(meshProgram_, "uColor"), material.color.r, material.color.g, material.color.b,
                material.color.a);
    glUniform2f(glGetUniformLocation(meshProgram_, "uTiling"), material.tiling.x, material.tiling.y);
    glUniform1i(glGetUniformLocation(meshProgram_, "uUnlit"), material.unlit ? 1 : 0);
    // Loading a picture binds it to whichever texture unit is active, so this comes before unit 0
    // is selected and bound below. Zero means no texture, and the shader then uses the plain
    // colour.
    const unsigned picture = material.texture.empty() ? 0 : texture(material.texture);
    glUniform1i(glGetUniformLocation(meshProgram_, "uUseTexture"), picture ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture);
    if (material.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

// Gives false for an empty target or when the shaders do not build. The counters are reset first,
// so they read zero in those cases.
bool SceneRenderer::draw(int width, int height) {
    drawnRenderers_ = drawCalls_ = 0;
    if (width < 1 || height < 1 || !ensureShaders()) return false;

    // Lives until the end of the function, so `settings` can point at it when no scene has an
    // enabled one.
    RenderSettings defaults;
    const RenderSettings* settings = firstEnabled<RenderSettings>(runtime_);
    if (!settings) settings = &defaults;

    // The view: the camera's pose and rectangle, or the settings' view when no camera is on.
    Vector3 eye = settings->viewPosition;
    Quaternion turn = Quaternion::euler(settings->viewRotation);
    float fieldOfView = 60, nearPlane = 0.3f, farPlane = 1000;
    Rect rect{0, 0, 1, 1};
    if (Camera* camera = viewCamera()) {
        eye = camera->entity().transform().position();
        turn = camera->entity().transform().rotation();
        // The tangent of half the angle grows without limit towards 180 degrees, so the range
        // stops short of it.
        fieldOfView = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
        nearPlane = std::max(camera->nearClipPlane, 0.001f);
        // Keeps the far plane beyond the near one: near 0.3 with far 0.1 gives a far plane of 0.6.
        farPlane = std::max(camera->farClipPlane, nearPlane * 2);
        rect = camera->rect;
    }
    // Edges are rounded rather than sizes, so views side by side share an edge without gap or
    // overlap. At a width of 101, halves meet at 50.5, rounded to 51: one is 51 pixels wide, the
    // other 50.
    const int x0 = static_cast<int>(std::lround(std::clamp(rect.x, 0.0f, 1.0f) * width));
    const int y0 = static_cast<int>(std::lround(std::clamp(rect.y, 0.0f, 1.0f) * height));
    const int x1 = static_cast<int>(std::lround(std::clamp(rect.xMax(), 0.0f, 1.0f) * width));
    const int y1 = static_cast<int>(std::lround(std::clamp(rect.yMax(), 0.0f, 1.0f) * height));
    // A rectangle without pixels leaves nothing to draw, which still counts as success.
    if (x1 <= x0 || y1 <= y0) return true;
    const float aspect = static_cast<float>(x1 - x0) / static_cast<float>(y1 - y0);
    const Matrix4 viewProjection = Matrix4::perspective(fieldOfView, aspect, nearPlane, farPlane) * Matrix4::view(eye, turn);

    Vector3 toSun = Quaternion::euler(50, -30, 0) * Vector3::back();
    Color sunColor{1.0f, 0.96f, 0.88f, 1};
    // The first enabled light acts as the sun. Its forward axis is the way the light travels, so
    // the direction towards it is the opposite. Without a light, the direction and colour above
    // are used.
    if (const Light* light = firstEnabled<Light>(runtime_)) {
        toSun = -light->entity().transform().forward();
        const float i = std::max(light->intensity, 0.0f);
        sunColor = {light->color.r * i, light->color.g * i, light->color.b * i, 1};
    }
    // Both shaders take a dot product with this and need unit length.
    toSun = toSun.normalized();

    glViewport(x0, y0, x1 - x0, y1 - y0);
    // glClear ignores the viewport, so the scissor keeps the clear inside the camera's rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    // Clearing depth obeys the depth mask, so writing must be on before the clear.
    glDepthMask(GL_TRUE);
    glClearColor(settings->horizonColor.r, settings->horizonColor.g, settings->horizonColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);

    // Sky behind everything.
    glDisable(GL_DEPTH_TEST);
    // The sky triangle runs counter-clockwise on the screen, which the clockwise front face set
    // for meshes would treat as a back face. With the depth test off it also writes no depth, so
    // meshes cover it at any distance.
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_);
    // Half the view's height at distance 1: 60 degrees gives tan 30 = 0.577, and an aspect of 2
    // makes the half width 1.155.
    const float halfHeight = std::tan(fieldOfView * Mathf::deg2Rad * 0.5f);
    setVector(skyProgram_, "uRight", turn * Vector3::right());
    setVector(skyProgram_, "uUp", turn * Vector3::up());
    setVector(skyProgram_, "uForward", turn * Vector3::forward());
    glUniform2f(glGetUniformLocation(skyProgram_, "uHalfView"), halfHeight * aspect, halfHeight);
    setColour(skyProgram_, "uSkyColor", settings->skyColor);
    setColour(skyProgram_, "uHorizonColor", settings->horizonColor);
    setColour(skyProgram_, "uGroundColor", settings->groundColor);
    setVector(skyProgram_, "uToSun", toSun);
    setColour(skyProgram_, "uSunColor", sunColor);
    glBindVertexArray(skyArray_);
    // Corners come from gl_VertexID: 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), a triangle
    // that covers the whole view.
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // Level-of-detail groups pick their level for this view before anything is gathered.
    for (Scene* scene : runtime_.sceneSearchOrder())
        for (int i = 0; i < scene->rootCount(); ++i)
            for (LODGroup* group : scene->root(i).getComponentsInChildren<LODGroup>()) group->chooseForCamera(eye, fieldOfView);

    // Meshes: solid ones batched by material and mesh, blended ones after, farthest first.
    std::vector<Item> items = gather();
    drawnRenderers_ = static_cast<int>(items.size());
    // These point into `items`, which must not grow or shrink from here on.
    std::vector<const Item*> solid, blended;
    for (const Item& item : items) (item.material->blend ? blended : solid).push_back(&item);
    // Puts equal looks together and, within them, equal meshes, so that the loop below finds them
    // as unbroken runs.
    std::stable_sort(solid.begin(), solid.end(), [](const Item* a, const Item* b) {
        if (!a->material->sameLook(*b->material)) return a->material->orderedBefore(*b->material);
        return a->mesh.get() < b->mesh.get();
    });
    // Distance is taken to the entity's position, so one at 12 metres is drawn before one at 5.
    std::stable_sort(blended.begin(), blended.end(), [&](const Item* a, const Item* b) {
        return Vector3::distance(a->position, eye) > Vector3::distance(b->position, eye);
    });

    // Solid items come first, then blended ones: blended item i sits at index solid.size() + i.
    instanceData_.clear();
    instanceData_.reserve((solid.size() + blended.size()) * floatsPerInstance);
    for (const Item* item : solid) appendInstance(instanceData_, *item);
    for (const Item* item : blended) appendInstance(instanceData_, *item);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
                 GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Shapes are wound so that (b - a) x (c - a) points out; in our left-handed
    // frame that turns clockwise on the screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glUniform1i(glGetUniformLocation(meshProgram_, "uTexture"), 0);
    setVector(meshProgram_, "uToSun", toSun);
    setColour(meshProgram_, "uSunColor", sunColor);
    setColour(meshProgram_, "uAmbientSky", settings->ambientSkyColor);
    setColour(meshProgram_, "uAmbientGround", settings->ambientGroundColor);
    setVector(meshProgram_, "uCameraPosition", eye);
    setColour(meshProgram_, "uFogColor", settings->horizonColor);
    if (settings->fog)
        glUniform2f(glGetUniformLocation(meshProgram_, "uFogRange"), settings->fogStart, settings->fogEnd);
    else
        glUniform2f(glGetUniformLocation(meshProgram_, "uFogRange"), 1e30f, 2e30f);

    // Draws `count` instances of one mesh, with their matrices starting at `instanceIndex`. The
    // attribute pointers are moved to that place because OpenGL 3.3 has no draw call with a first
    // instance.
    auto drawRun = [&](const std::vector<const Item*>& list, std::size_t first, std::size_t count, std::size_t instanceIndex) {
        GpuMesh& gpu = upload(list[first]->mesh);
        glBindVertexArray(gpu.vertexArray);
        // glVertexAttribPointer records the buffer bound at that moment, and `upload` may have
        // left the mesh's own vertex buffer bound.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const GLsizei stride = floatsPerInstance * sizeof(float);
        // Index 10 starts at byte 10 * 25 * 4 = 1000; its normal matrix follows 16 floats, or 64
        // bytes, later.
        const std::size_t base = instanceIndex * floatsPerInstance * sizeof(float);
        for (GLuint column = 0; column < 4; ++column)
            glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + column * 4 * sizeof(float)));
        for (GLuint column = 0; column < 3; ++column)
            glVertexAttribPointer(7 + column, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + (16 + column * 3) * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        ++drawCalls_;
    };

    // The material last applied, carried from the solid list into the blended one to skip repeated
    // uniform calls. This relies on `sameLook` comparing everything `applyMaterial` sets.
    const Material* current = nullptr;
    for (std::size_t i = 0; i < solid.size();) {
        // Extends the run over neighbours with the same mesh and look: five such items become one
        // draw call with a count of 5.
        std::size_t end = i + 1;
        while (end < solid.size() && solid[end]->mesh == solid[i]->mesh && solid[end]->material->sameLook(*solid[i]->material)) ++end;
        if (!current || !current->sameLook(*solid[i]->material)) applyMaterial(*(current = solid[i]->material));
        drawRun(solid, i, end - i, i);
        i = end;
    }
    if (!blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still tested against solid depth but write none, so they do not cut
        // out one another.
        glDepthMask(GL_FALSE);
        for (std::size_t i = 0; i < blended.size(); ++i) {
            if (!current || !current->sameLook(*blended[i]->material)) applyMaterial(*(current = blended[i]->material));
            // One instance per call keeps the order from far to near, even where neighbours share
            // a mesh.
            drawRun(blended, i, 1, solid.size() + i);
        }
        // Depth writing goes back on, since a mask left off would also block later depth clears.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // Gives the viewport back the whole target, as the camera's rectangle may have covered only a
    // part.
    glViewport(0, 0, width, height);
    return true;
}

}  // namespace sanctuary
