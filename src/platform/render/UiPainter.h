#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sanctuary {

class FontAtlas;
class GlTexture;
class Log;
class UiDrawList;
struct Texture;

// Draws a UiDrawList on the current GL 3.3 core context: one textured,
// colour-multiplied quad each, in list order, alpha-blended over what the
// framebuffer holds. Consecutive quads of one texture go in one draw call.
// Pictures are read from their files on first use and kept; the glyph atlas is
// uploaded again whenever the font's atlas changed.
//
// Main thread only. GL objects are made on the first paint and deleted by
// `release` or the destructor, both with the same context current.
class UiPainter {
public:
    // Pictures that cannot be read are reported to `log` once each.
    explicit UiPainter(Log& log);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Draws `list` on the bound framebuffer of `width` x `height` pixels (the
    // list's screen space, y up). `font` is the atlas the glyph quads sample
    // (nullptr: they are skipped). Depth test, face culling and blending are left
    // as they were found.
    void paint(const UiDrawList& list, FontAtlas* font, int width, int height);
    // Deletes the GL objects; the next paint makes them again.
    void release();

    // Lets quads sampling the runtime texture `texture` draw the GL texture
    // `glName` (a video's frames, a render target); 0 forgets it. Unknown runtime
    // textures draw black.
    void setRuntimeTexture(const Texture& texture, unsigned glName);

    // Draw calls of the last paint (one per run of quads sharing a texture).
    int lastDrawCalls() const { return drawCalls_; }

private:
    struct Gl;
    bool ensureGl();
    // The GL texture name for source `index` of `list`, 0 when it cannot be had.
    unsigned textureFor(const UiDrawList& list, int index, FontAtlas* font);

    Log& log_;
    std::unique_ptr<Gl> gl_;
    std::unordered_map<const Texture*, unsigned> runtime_;
    int drawCalls_ = 0;
};

}  // namespace sanctuary
