#include "platform/render/registerRenderTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VideoPlayer.h"

namespace sanctuary {

void registerRenderTypes(ComponentRegistry& registry) {
    registry.add<Camera>();
    registry.add<ParticleSystem>();
    registry.add<SkinnedMeshRenderer>();
    registry.add<VideoPlayer>();
}

}  // namespace sanctuary
