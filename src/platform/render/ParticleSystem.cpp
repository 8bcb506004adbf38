/*
 * Registers the playing flag, plus "play" and "stop" calls that capture `this` and so need the
 * component alive.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void ParticleSystem::describe(Fields& f) { f.field("playing", playing_); }

void ParticleSystem::operations(Operations& o) {
    o.add("play", [this] { play(); });
    o.add("stop", [this] { stop(); });
}

}  // namespace sanctuary
