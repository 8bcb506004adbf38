#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"

namespace sanctuary {

class Fields;

// How a mesh renderer's surface looks: a colour, optionally times a picture
// (PNG or JPEG under the assets folder), lit by the sun and the sky unless unlit.
// Blended surfaces are drawn after the solid ones, farthest first, with their alpha.
struct Material {
    Color color = Color::white();
    // Asset path of the picture ("textures/linen.png"); empty for none.
    std::string texture;
    // Repeats of the picture across the mesh's texture coordinates.
    Vector2 tiling{1, 1};
    // Alpha blending (the colour's and the picture's alpha).
    bool blend = false;
    // Both sides of every triangle are drawn (thin hangings, planes seen from below).
    bool doubleSided = false;
    // Drawn in its own colour, without sun, sky light or shading.
    bool unlit = false;

    void describe(Fields& f);
    // True when two materials draw alike, so their meshes can share one batch.
    bool sameLook(const Material& o) const;
    // An order of looks that keeps alike materials next to each other.
    bool orderedBefore(const Material& o) const;
};

}  // namespace sanctuary
