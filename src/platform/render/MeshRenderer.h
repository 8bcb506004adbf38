#pragma once

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"

namespace sanctuary {

// Draws the mesh of its entity's MeshFilter with a material. Only enabled
// renderers on entities active in the hierarchy are drawn.
class MeshRenderer : public Behaviour {
    SANCTUARY_COMPONENT(MeshRenderer)
public:
    Material material;

    void describe(Fields& f) override;
};

}  // namespace sanctuary
