// One frame of the shipped main scene drawn by our renderer (gathering the
// visible renderers from the scene, the sky, batching by material and mesh)
// against a bare GL program that draws the same meshes with the same shaders in
// one pass: one draw call per mesh, everything uploaded beforehand. Off-screen,
// 1280 x 720, on whatever GL the machine has (Mesa's software rasteriser counts).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main/registerComponentTypes.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlTexture.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/AssetStore.h"
#include "platform/scene/SceneManager.h"

using namespace sanctuary;

namespace {

// Draws the same loaded scene through SceneRenderer and through a minimal GL program, and times
// each until its pixels are ready. MainScene loads the scene once and is shared by both
// benchmarks. BareProgram takes the item list from the renderer's gather, uploads meshes, textures
// and per-draw data in its constructor, and then replays them in frame. No engine frame runs while
// timing, so the scene stands still and data uploaded once stays right.
constexpr int width = 1280, height = 720;

struct MainScene {
    // Declared first so that it is destroyed last: the renderer and the engine go while their GL
    // context still exists.
    std::unique_ptr<GlContext> context;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SceneRenderer> renderer;

    MainScene() {
        std::string error;
        context = GlContext::createOffscreen(width, height, &error);
        // Without a context the engine and the renderer stay null, so users of MainScene must
        // check context first.
        if (!context) return;
        EngineOptions o;
        o.assetsDirectory = std::string(SANCTUARY_SOURCE_DIR) + "/assets";
        o.dataDirectory = (std::filesystem::temp_directory_path() / "sanctuary-bench-render").string();
        std::filesystem::create_directories(o.dataDirectory);
        o.registerTypes = registerComponentTypes;
        engine = std::make_unique<Engine>(o);
        // The screen size is set before the scene loads, so its components see the size that is
        // later drawn.
        engine->input().screen().width = width;
        engine->input().screen().height = height;
        engine->scenes().loadBuildList();
        engine->scenes().loadScene("main");
        // A few frames let the scene's start-up work pass before anything is drawn.
        for (int i = 0; i < 5; ++i) engine->runFrame(0.02f);
        renderer = std::make_unique<SceneRenderer>(*engine);
        context->bindDrawTarget();
        renderer->draw(width, height);  // uploads meshes and textures
        // Waits for the uploads, so that none of their cost reaches the first timed frame.
        glFinish();
    }
};

MainScene& scene() {
    static MainScene s;
    return s;
}

// Waits for the frame to be finished by reading one pixel back.
void finish() {
    unsigned char pixel[4];
    // A read into client memory cannot return before the draws into that framebuffer are done.
    // Without it the loop would mostly time the queuing of commands.
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    benchmark::DoNotOptimize(pixel[0]);
}

void frameOurs(benchmark::State& state) {
    MainScene& s = scene();
    if (!s.context) return state.SkipWithError("no off-screen GL context");
    for (auto _ : state) {
        s.context->bindDrawTarget();
        s.renderer->draw(width, height);
        finish();
    }
    // Read after the loop, so the counters describe the last frame drawn.
    state.counters["renderers"] = s.renderer->drawnRenderers();
    state.counters["draw_calls"] = s.renderer->drawCalls();
    state.SetLabel("<=1.5x");
}
BENCHMARK(frameOurs)->Name("main_scene_frame/ours")->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The bare program: the same shader, one VAO per mesh and one draw per renderer.
struct BareProgram {
    GLuint program = 0;
    // One buffer with 25 floats (100 bytes) per draw: the 16 of the model matrix, then 9 for the
    // matrix that turns normals.
    GLuint instances = 0;
    struct Draw {
        GLuint vertexArray;
        GLsizei indexCount;
        // A copy, so drawing does not depend on the gathered items, which are gone once the
        // constructor returns.
        Material material;
        GLuint texture;
        // Position of this draw's record in the instance buffer, counted in records, not bytes.
        std::size_t instance;
    };
    std::vector<Draw> draws;
    // Vertex array and index count for each distinct mesh, so that draws with the same mesh share
    // one upload.
    std::map<const Mesh*, std::pair<GLuint, GLsizei>> meshes;
    // Keyed by the path in the material. The map owns the textures while draws hold only their
    // ids, so it must live as long as draws are made.
    std::map<std::string, std::unique_ptr<GlTexture>> textures;
    Matrix4 viewProjection;
    Vector3 eye, toSun;
    RenderSettings defaults;
    // Points at a component owned by the scene, or stays null, in which case defaults is used.
    const RenderSettings* found = nullptr;

    static GLuint compile(GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }

    // Needs a current GL context and a MainScene whose renderer exists. All uploads happen here,
    // ahead of the timed loop.
    explicit BareProgram(MainScene& s) {
        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, SceneRenderer::meshVertexShader()));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, SceneRenderer::meshFragmentShader()));
        glLinkProgram(program);
        std::vector<SceneRenderer::Item> items = s.renderer->gather();
        std::vector<float> instanceData;
        for (const SceneRenderer::Item& item : items) {
            // A mesh seen for the first time gets a zeroed entry, and 0 is never a valid vertex
            // array name, so it marks a mesh not yet uploaded. Both names are references, so what
            // is assigned below lands in the map.
            auto& [vertexArray, count] = meshes[item.mesh.get()];
            if (!vertexArray) {
                const Mesh& m = *item.mesh;
                std::vector<float> v;
                // Interleaves 3 position, 3 normal and 2 texture floats, 32 bytes per vertex.
                // Normals and texture coordinates must be at least as many as positions.
                for (std::size_t i = 0; i < m.positions.size(); ++i)
                    v.insert(v.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z, m.normals[i].x, m.normals[i].y,
                                       m.normals[i].z, m.uvs[i].x, m.uvs[i].y});
                GLuint buffers[2];
                glGenVertexArrays(1, &vertexArray);
                glBindVertexArray(vertexArray);
                glGenBuffers(2, buffers);
                glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
                for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
                // Each pointer call records the array buffer bound at that moment, so the vertex
                // buffer has to be bound first. The offsets 0, 12 and 24 follow from the 3 + 3 + 2
                // floats.
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
                glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
                glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
                // The index buffer binding is stored in the bound vertex array, which is why frame
                // need not bind it again.
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(), GL_STATIC_DRAW);
                count = static_cast<GLsizei>(m.indices.size());
                // Attributes 3 to 9 carry the per-draw matrices and advance once per instance.
                // Their pointers are set in frame, since they differ for each draw.
                for (GLuint a = 3; a < 10; ++a) {
                    glEnableVertexAttribArray(a);
                    glVertexAttribDivisor(a, 1);
                }
            }
            GLuint texture = 0;
            if (!item.material->texture.empty()) {
                auto& t = textures[item.material->texture];
                std::string error;
                // A failed load leaves the entry null: this draw goes untextured, and the next
                // item with the same path tries again.
                if (!t) t = GlTexture::fromFile(s.engine->assets().resolve(item.material->texture), error);
                if (t) {
                    t->bind(0);
                    // The minifying filter chosen below reads mipmaps, and without a full set the
                    // texture would count as incomplete.
                    glGenerateMipmap(GL_TEXTURE_2D);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
                    texture = t->id();
                }
            }
            // The size is read before the new entry is added, so it equals this draw's index and
            // matches the order in which instanceData grows.
            draws.push_back({vertexArray, count, *item.material, texture, draws.size()});
            instanceData.insert(instanceData.end(), item.model.m, item.model.m + 16);
            for (int c = 0; c < 3; ++c) {
                Vector3 column{item.model.m[c * 4], item.model.m[c * 4 + 1], item.model.m[c * 4 + 2]};
                // Dividing a column by its squared length gives the inverse transpose of a matrix
                // made of rotation and scale, which keeps normals perpendicular to scaled
                // surfaces. A column (2, 0, 0) has l = 4 and becomes (0.5, 0, 0). A column scaled
                // to almost nothing becomes zero instead of being divided by zero.
                const float l = Vector3::dot(column, column);
                column = l > 1e-12f ? column * (1.0f / l) : Vector3{};
                instanceData.insert(instanceData.end(), {column.x, column.y, column.z});
            }
        }
        glGenBuffers(1, &instances);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData.size() * sizeof(float)), instanceData.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);

        Camera* camera = s.renderer->viewCamera();
        // The first settings found in search order win; later ones are passed over.
        for (Scene* sc : s.engine->sceneSearchOrder())
            for (int i = 0; i < sc->rootCount(); ++i)
                for (RenderSettings* r : sc->root(i).getComponentsInChildren<RenderSettings>())
                    if (!found) found = r;
        const RenderSettings& settings = found ? *found : defaults;
        // The view is worked out once here and reused by each frame. Without a camera it comes
        // from the settings.
        eye = camera ? camera->entity().transform().position() : settings.viewPosition;
        Quaternion turn = camera ? camera->entity().transform().rotation() : Quaternion::euler(settings.viewRotation);
        // The cast comes before the division, since 1280 / 720 in integers would be 1 instead of
        // about 1.78.
        viewProjection = Matrix4::perspective(60, float(width) / height, 0.3f, 1000) * Matrix4::view(eye, turn);
        // Turning the back vector rather than the forward one gives the direction towards the sun,
        // not the one its light travels in.
        toSun = (Quaternion::euler(42, 292, 0) * Vector3::back()).normalized();
    }

    // Acts on the program in use, so glUseProgram must have run. GL silently ignores a name the
    // linked program does not have.
    void uniform3(const char* name, float x, float y, float z) { glUniform3f(glGetUniformLocation(program, name), x, y, z); }

    void frame() {
        const RenderSettings& settings = found ? *found : defaults;
        glViewport(0, 0, width, height);
        // No sky is drawn here, so the background is the horizon colour, which also serves as the
        // fog colour.
        glClearColor(settings.horizonColor.r, settings.horizonColor.g, settings.horizonColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, viewProjection.m);
        uniform3("uToSun", toSun.x, toSun.y, toSun.z);
        uniform3("uSunColor", 1.0f, 0.95f, 0.86f);
        uniform3("uAmbientSky", settings.ambientSkyColor.r, settings.ambientSkyColor.g, settings.ambientSkyColor.b);
        uniform3("uAmbientGround", settings.ambientGroundColor.r, settings.ambientGroundColor.g, settings.ambientGroundColor.b);
        uniform3("uCameraPosition", eye.x, eye.y, eye.z);
        uniform3("uFogColor", settings.horizonColor.r, settings.horizonColor.g, settings.horizonColor.b);
        glUniform2f(glGetUniformLocation(program, "uFogRange"), settings.fogStart, settings.fogEnd);
        glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
        // The array buffer binding is not part of a vertex array, so binding it once serves the
        // pointer calls of all draws.
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        for (const Draw& d : draws) {
            const Material& m = d.material;
            glUniform4f(glGetUniformLocation(program, "uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform2f(glGetUniformLocation(program, "uTiling"), m.tiling.x, m.tiling.y);
            glUniform1i(glGetUniformLocation(program, "uUnlit"), m.unlit);
            glUniform1i(glGetUniformLocation(program, "uUseTexture"), d.texture != 0);
            glBindTexture(GL_TEXTURE_2D, d.texture);
            glBindVertexArray(d.vertexArray);
            // Draw 3, for example, starts at byte 3 * 25 * 4 = 300. The pointers are set for each
            // draw because draws of the same mesh share a vertex array.
            const std::size_t base = d.instance * 25 * sizeof(float);
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, 100, reinterpret_cast<void*>(base + c * 16));
            // The normal columns follow the 64 bytes of the model matrix, at 64, 76 and 88, and
            // end at 100, the stride.
            for (GLuint c = 0; c < 3; ++c)
                glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, 100, reinterpret_cast<void*>(base + 64 + c * 12));
            // With a single instance the per-instance attributes read just the record that base
            // points to.
            glDrawElementsInstanced(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        }
        glBindVertexArray(0);
    }
};

void frameBaseline(benchmark::State& state) {
    MainScene& s = scene();
    if (!s.context) return state.SkipWithError("no off-screen GL context");
    s.context->bindDrawTarget();
    // Built after the target is bound and before the loop, so its uploads are not timed.
    BareProgram bare(s);
    for (auto _ : state) {
        s.context->bindDrawTarget();
        bare.frame();
        finish();
    }
    state.counters["draw_calls"] = static_cast<double>(bare.draws.size());
}
BENCHMARK(frameBaseline)->Name("main_scene_frame/baseline")->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
