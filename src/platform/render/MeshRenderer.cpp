/*
 * Adds the material to the fields that the base Renderer describes.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Fields.h"

namespace sanctuary {

void MeshRenderer::describe(Fields& f) {
    Renderer::describe(f);
    f.field("material", material);
}

}  // namespace sanctuary
