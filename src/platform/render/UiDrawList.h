#pragma once

#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"

namespace sanctuary {

struct Texture;

// What a quad samples: nothing (a plain colour), the glyph atlas (coverage
// as alpha), a picture file, or a runtime texture (a video's render target).
struct UiTextureSource {
    enum class Kind { White, Glyphs, Picture, Runtime };
    Kind kind = Kind::White;
    std::string file;                 // Picture
    const Texture* runtime = nullptr;  // Runtime

    bool operator==(const UiTextureSource&) const = default;
};

// One rectangle to draw: screen pixels (y up), texture coordinates of its
// corners (u0, v0 at the top-left, u1, v1 at the bottom-right; 0..1 of a
// picture, atlas pixels for glyphs), the colour it is multiplied by, and the
// texture's index in the list's sources. `owner` is the element that drew it.
struct UiQuad {
    Rect rect;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Color color;
    int texture = 0;
    const void* owner = nullptr;
};

// A frame of UI as flat quads in drawing order, already clipped to their masks.
// Texture 0 is always White and 1 the glyph atlas.
class UiDrawList {
public:
    UiDrawList() { clear(); }

    void clear();
    // The index of `source`, added on first use.
    int texture(const UiTextureSource& source);
    // Adds `quad` cut to `clip` (screen pixels) with its texture coordinates cut
    // alike; nothing is added when it lies outside or its colour is fully transparent.
    void add(UiQuad quad, const Rect& clip);

    // Scales every quad's rectangle about the origin (from layout pixels to
    // those of a target of another size).
    void scale(float sx, float sy);

    const std::vector<UiQuad>& quads() const { return quads_; }
    const std::vector<UiTextureSource>& textures() const { return textures_; }

private:
    std::vector<UiQuad> quads_;
    std::vector<UiTextureSource> textures_;
};

}  // namespace sanctuary
