/*
 * Passes one level's transition height, fade width and renderer references to a Fields visitor
 * under fixed names.
 */
#include "platform/render/LOD.h"

#include "platform/core/Fields.h"
#include "platform/render/Renderer.h"

namespace sanctuary {

void LOD::describe(Fields& f) {
    f.field("screenRelativeTransitionHeight", screenRelativeTransitionHeight);
    f.field("fadeTransitionWidth", fadeTransitionWidth);
    f.field("renderers", renderers);
}

}  // namespace sanctuary
