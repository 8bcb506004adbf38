/*
 * Keeps a renderer's local box and works out its world box and visibility on demand from the
 * entity, so neither needs refreshing after a move or a change of active state.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace sanctuary {

void Renderer::setLocalBounds(Vector3 center, Vector3 size) {
    localCenter_ = center;
    localSize_ = size;
}

Bounds Renderer::bounds() const { return transform().transformBounds(localCenter_, localSize_); }

bool Renderer::isVisible() const { return enabled_ && !hiddenByLod_ && entity().activeInHierarchy(); }

void Renderer::describe(Fields& f) {
    f.field("enabled", enabled_);
    f.field("boundsCenter", localCenter_);
    f.field("boundsSize", localSize_);
}

}  // namespace sanctuary
