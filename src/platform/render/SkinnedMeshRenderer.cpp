/*
 * Passes the mesh name and the material list, in that order, to Fields.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/Fields.h"

namespace sanctuary {

void SkinnedMeshRenderer::describe(Fields& fields) {
    fields.field("sharedMesh", sharedMesh);
    fields.field("sharedMaterials", sharedMaterials);
}

}  // namespace sanctuary
