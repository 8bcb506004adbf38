#pragma once

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace sanctuary {

// Draws the mesh of its entity's MeshFilter with a material, while it is visible
// (enabled, on an entity active in the hierarchy, not hidden by its LOD group).
// Its bounds follow the mesh once the mesh is built.
class MeshRenderer : public Renderer {
    SANCTUARY_COMPONENT(MeshRenderer)
public:
    Material material;

    void describe(Fields& f) override;
};

}  // namespace sanctuary
