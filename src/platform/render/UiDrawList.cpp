/*
 * Collects one frame of quads, each cut to its clip rectangle as it is added, and keeps a list of
 * distinct texture sources that the quads refer to by index. Clearing drops the quads and restores
 * the two fixed sources.
 */
#include "platform/render/UiDrawList.h"

#include <algorithm>

namespace sanctuary {

void UiDrawList::clear() {
    quads_.clear();
    textures_.assign({UiTextureSource{}, UiTextureSource{UiTextureSource::Kind::Glyphs, {}, nullptr}});
}

int UiDrawList::texture(const UiTextureSource& source) {
    auto it = std::find(textures_.begin(), textures_.end(), source);
    if (it != textures_.end()) return static_cast<int>(it - textures_.begin());
    textures_.push_back(source);
    return static_cast<int>(textures_.size() - 1);
}

void UiDrawList::add(UiQuad quad, const Rect& clip) {
    // Leaving on a zero width or height also protects the divisions below.
    if (quad.color.a <= 0 || quad.rect.width <= 0 || quad.rect.height <= 0) return;
    const Rect& r = quad.rect;
    const float left = std::max(r.x, clip.x);
    const float right = std::min(r.xMax(), clip.xMax());
    const float bottom = std::max(r.y, clip.y);
    const float top = std::min(r.yMax(), clip.yMax());
    if (left >= right || bottom >= top) return;
    // Texture coordinates follow the cut: u runs left to right, v top to bottom.
    const float du = (quad.u1 - quad.u0) / r.width;
    const float dv = (quad.v1 - quad.v0) / r.height;
    UiQuad cut = quad;
    cut.rect = {left, bottom, right - left, top - bottom};
    cut.u0 = quad.u0 + (left - r.x) * du;
    cut.u1 = quad.u0 + (right - r.x) * du;
    // A quad from y 0 to 100 with v 0 to 1, clipped at y 75, gets v0 = (100 - 75) * 0.01 = 0.25.
    cut.v0 = quad.v0 + (r.yMax() - top) * dv;
    cut.v1 = quad.v0 + (r.yMax() - bottom) * dv;
    quads_.push_back(cut);
}

void UiDrawList::scale(float sx, float sy) {
    for (UiQuad& q : quads_) q.rect = {q.rect.x * sx, q.rect.y * sy, q.rect.width * sx, q.rect.height * sy};
}

}  // namespace sanctuary
