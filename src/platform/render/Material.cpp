/*
 * Names a material's fields and compares materials by one shared key, so equality and ordering
 * agree on which looks are alike.
 */
#include "platform/render/Material.h"

#include <tuple>

#include "platform/core/Fields.h"

namespace sanctuary {

namespace {
// Holds references into `m`, so use it only while the material lives. Blend comes first: false
// sorts before true, putting solid looks ahead of blended ones.
auto lookKey(const Material& m) {
    return std::tie(m.blend, m.unlit, m.doubleSided, m.texture, m.color.r, m.color.g, m.color.b, m.color.a,
                    m.tiling.x, m.tiling.y);
}
}  // namespace

void Material::describe(Fields& f) {
    f.field("color", color);
    f.field("texture", texture);
    f.field("tiling", tiling);
    f.field("blend", blend);
    f.field("doubleSided", doubleSided);
    f.field("unlit", unlit);
}

bool Material::sameLook(const Material& o) const { return lookKey(*this) == lookKey(o); }
bool Material::orderedBefore(const Material& o) const { return lookKey(*this) < lookKey(o); }

}  // namespace sanctuary
