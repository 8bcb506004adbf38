#include "ui/turnOnVFX.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Operations.h"

namespace sanctuary {

void turnOnVFX::operations(Operations& o) { o.add("turnOn", this, &turnOnVFX::turnOn); }

void turnOnVFX::turnOn(float timeToDelayVFX) { startRoutine(waitToStart(timeToDelayVFX)); }

Routine turnOnVFX::waitToStart(float timeToDelayVFX) {
    co_await seconds(timeToDelayVFX);
    ParticleSystem* particles = entity().getComponent<ParticleSystem>();
    if (!particles) {
        engine().log().warning("turnOnVFX on \"{0}\": there is no particle system to start", entity().name());
        co_return;
    }
    particles->play();
}

SANCTUARY_REGISTER(turnOnVFX);

}  // namespace sanctuary
