/*
 * Turns a UiDrawList into one vertex buffer and draws it as runs of neighbouring quads that share
 * a texture index. A paint first makes sure the GL objects exist, then brings the glyph atlas up
 * to date, fills the buffer, and binds one texture per run. Textures are cached between paints
 * inside the Gl struct, while the runtime texture names live in the painter itself and outlast a
 * release.
 */
#include "platform/render/UiPainter.h"

#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlTexture.h"
#include "platform/render/UiDrawList.h"

namespace sanctuary {

namespace {

// Pixels become clip coordinates: on a screen 800 wide, x 0 maps to -1, 400 to 0 and 800 to 1.
// GL's y axis also points up, so no flip is needed.
const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uv;
    vColor = color;
    gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Glyph atlases hold coverage in their one channel: it scales the colour's alpha.
const char* fragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D picture;
uniform bool coverage;
out vec4 fragColor;
void main() {
    vec4 texel = texture(picture, vUv);
    fragColor = coverage ? vec4(vColor.rgb, vColor.a * texel.r) : texel * vColor;
}
)";

// Two for position, two for texture coordinates, four for colour. The attribute offsets in
// ensureGl and the vertex insertion in paint must keep this same layout.
constexpr int floatsPerVertex = 8;

// One colour (RGBA8) texel as a texture.
std::unique_ptr<GlTexture> solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    const std::uint8_t texel[4] = {r, g, b, a};
    return GlTexture::fromPixels(1, 1, texel);
}

}  // namespace

// Everything that depends on the GL context, so that dropping this one object frees it all. The
// context must be current then; the textures go after the destructor's body, as members do.
struct UiPainter::Gl {
    GLuint program = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLint screenUniform = -1;
    GLint coverageUniform = -1;
    std::unique_ptr<GlTexture> white;
    std::unique_ptr<GlTexture> black;
    std::unique_ptr<GlTexture> glyphs;
    // The font and version last uploaded. Both are compared, since two fonts may carry the same
    // version number.
    const FontAtlas* glyphsFont = nullptr;
    int glyphsVersion = -1;
    std::map<std::string, std::unique_ptr<GlTexture>> pictures;  // nullptr: could not be read
    std::vector<float> vertices;

    ~Gl() {
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (program) glDeleteProgram(program);
    }
};

UiPainter::UiPainter(Log& log) : log_(log) {}

UiPainter::~UiPainter() { release(); }

// The picture cache goes too, so a file that could not be read is tried again at the next paint.
void UiPainter::release() { gl_.reset(); }

// The texture's address is the key and the GL name is only borrowed: the painter never deletes it.
void UiPainter::setRuntimeTexture(const Texture& texture, unsigned glName) {
    if (glName == 0)
        runtime_.erase(&texture);
    else
        runtime_[&texture] = glName;
}

// A failed build leaves gl_ set with program 0, so later paints return at once and the error is
// logged once, until release lets it be tried again.
bool UiPainter::ensureGl() {
    if (gl_) return gl_->program != 0;
    gl_ = std::make_unique<Gl>();
    std::string error;
    const GLuint program = linkProgram(vertexSource, fragmentSource, error);
    if (!program) {
        log_.error("Interface shader does not build: {0}", error);
        return false;
    }
    gl_->program = program;
    gl_->screenUniform = glGetUniformLocation(program, "screen");
    gl_->coverageUniform = glGetUniformLocation(program, "coverage");
    // The sampler uniform is set on the program in use, so this must come first. Unit 0 is the one
    // paint makes active.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "picture"), 0);

    glGenVertexArrays(1, &gl_->vao);
    glGenBuffers(1, &gl_->vbo);
    glBindVertexArray(gl_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
    const GLsizei stride = floatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // Byte offsets within a vertex of 32 bytes, with 4-byte floats: position at 0, texture
    // coordinates at 8, colour at 16.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    gl_->white = solid(255, 255, 255, 255);
    gl_->black = solid(0, 0, 0, 255);
    return true;
}

// Uses gl_ without a check, so ensureGl must have succeeded first.
unsigned UiPainter::textureFor(const UiDrawList& list, int index, FontAtlas* font) {
    const UiTextureSource& source = list.textures()[static_cast<size_t>(index)];
    switch (source.kind) {
        case UiTextureSource::Kind::White: return gl_->white->id();
        case UiTextureSource::Kind::Glyphs: {
            if (!font) return 0;
            if (!gl_->glyphs) gl_->glyphs = GlTexture::create(font->atlasWidth(), font->atlasHeight(), GlTexture::Format::R8);
            if (gl_->glyphsFont != font || gl_->glyphsVersion != font->version()) {
                gl_->glyphs->upload(font->atlasWidth(), font->atlasHeight(), font->pixels().data());
                gl_->glyphsFont = font;
                gl_->glyphsVersion = font->version();
            }
            return gl_->glyphs->id();
        }
        case UiTextureSource::Kind::Picture: {
            auto it = gl_->pictures.find(source.file);
            if (it == gl_->pictures.end()) {
                std::string error;
                auto texture = GlTexture::fromFile(source.file, error);
                if (!texture) log_.warning("Interface picture not drawn: {0}", error);
                // A failed load is stored as nullptr, so the file is neither read nor reported
                // again. Its quads sample white and show as plain colour.
                it = gl_->pictures.emplace(source.file, std::move(texture)).first;
            }
            return it->second ? it->second->id() : gl_->white->id();
        }
        case UiTextureSource::Kind::Runtime: {
            auto it = runtime_.find(source.runtime);
            return it != runtime_.end() ? it->second : gl_->black->id();
        }
    }
    return 0;
}

void UiPainter::paint(const UiDrawList& list, FontAtlas* font, int width, int height) {
    drawCalls_ = 0;
    if (width <= 0 || height <= 0 || list.quads().empty()) return;
    if (!ensureGl()) return;

    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha over the frame; the framebuffer's own alpha accumulates coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    glUseProgram(gl_->program);
    glUniform2f(gl_->screenUniform, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(gl_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);

    // The glyph atlas may grow while the list was built: upload it before the
    // texture coordinates are scaled by its size.
    const unsigned glyphName = font ? textureFor(list, 1, font) : 0;
    // Read after the upload above, so the divisor matches the atlas the GPU now holds.
    const float atlasW = font ? static_cast<float>(font->atlasWidth()) : 1;
    const float atlasH = font ? static_cast<float>(font->atlasHeight()) : 1;

    std::vector<float>& v = gl_->vertices;
    v.clear();
    v.reserve(list.quads().size() * 6 * floatsPerVertex);
    // A stretch of vertices drawn with one texture index. Only neighbours are merged, because
    // regrouping quads further apart would change which one covers the other.
    struct Run {
        int texture;
        size_t first;  // vertex
        size_t count;
    };
    std::vector<Run> runs;
    for (const UiQuad& q : list.quads()) {
        const bool glyph = q.texture == 1;
        if (glyph && !font) continue;
        float u0 = q.u0, v0 = q.v0, u1 = q.u1, v1 = q.v1;
        if (glyph) {
            // Glyph coordinates arrive in atlas pixels: u 64 in an atlas 256 wide becomes 0.25.
            u0 /= atlasW, u1 /= atlasW;
            v0 /= atlasH, v1 /= atlasH;
        }
        const float x0 = q.rect.x, x1 = q.rect.xMax(), yTop = q.rect.yMax(), yBottom = q.rect.y;
        // Two triangles, six vertices. v0 goes with the top edge, although y points up.
        const float corners[6][4] = {{x0, yTop, u0, v0},    {x0, yBottom, u0, v1}, {x1, yBottom, u1, v1},
                                     {x0, yTop, u0, v0},    {x1, yBottom, u1, v1}, {x1, yTop, u1, v0}};
        for (const auto& c : corners) v.insert(v.end(), {c[0], c[1], c[2], c[3], q.color.r, q.color.g, q.color.b, q.color.a});
        // The quad's vertices are already in the buffer, so its first vertex is the total minus 6:
        // the second quad gives 96 / 8 - 6 = 6. The count starts at 0 and grows just below.
        if (runs.empty() || runs.back().texture != q.texture)
            runs.push_back({q.texture, v.size() / floatsPerVertex - 6, 0});
        runs.back().count += 6;
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);

    glActiveTexture(GL_TEXTURE0);
    for (const Run& run : runs) {
        // The glyph texture was settled before the loop; other sources are looked up here, and
        // pictures may be loaded now.
        const unsigned name = run.texture == 1 ? glyphName : textureFor(list, run.texture, font);
        if (!name) continue;
        glBindTexture(GL_TEXTURE_2D, name);
        glUniform1i(gl_->coverageUniform, run.texture == 1 ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        ++drawCalls_;
    }

    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    // Blending was switched on above, so it needs undoing only if it was off; the other two were
    // switched off and need the reverse.
    if (!blend) glDisable(GL_BLEND);
}

}  // namespace sanctuary
