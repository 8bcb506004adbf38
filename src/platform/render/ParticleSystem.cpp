#include "platform/render/ParticleSystem.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Operations.h"

namespace sanctuary {

void ParticleSystem::describe(Fields& f) { f.field("playing", playing_); }

void ParticleSystem::operations(Operations& o) {
    o.add("play", [this] { play(); });
    o.add("stop", [this] { stop(); });
}

SANCTUARY_REGISTER(ParticleSystem);

}  // namespace sanctuary
