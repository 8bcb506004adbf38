/*
 * Adds each render component to the registry passed in, chosen by the template argument alone. A
 * new component needs its header included above and a line in the function before this call
 * registers it. Sprite, Texture and VideoClip are plain structs, not components, so they have no
 * line here.
 */
#include "platform/render/registerRenderTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OcclusionPortal.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/VideoPlayer.h"

namespace sanctuary {

void registerRenderTypes(ComponentRegistry& registry) {
    registry.add<Camera>();
    registry.add<Light>();
    registry.add<LODGroup>();
    registry.add<MeshFilter>();
    registry.add<MeshRenderer>();
    registry.add<OcclusionPortal>();
    registry.add<RenderSettings>();
    registry.add<ParticleSystem>();
    registry.add<Renderer>();
    registry.add<SkinnedMeshRenderer>();
    registry.add<VideoPlayer>();
}

}  // namespace sanctuary
