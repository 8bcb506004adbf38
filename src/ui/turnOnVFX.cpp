/*
 * Offers turnOn as an operation that starts a delayed routine; the particle system is looked up
 * after the wait, not when the call is made.
 */
#include "ui/turnOnVFX.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/render/ParticleSystem.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void turnOnVFX::operations(Operations& o) { o.add("turnOn", this, &turnOnVFX::turnOn); }

// Each call starts a routine of its own, so two calls lead to two separate plays.
void turnOnVFX::turnOn(float timeToDelayVFX) { startRoutine(waitToStart(timeToDelayVFX)); }

Routine turnOnVFX::waitToStart(float timeToDelayVFX) {
    co_await seconds(timeToDelayVFX);
    ParticleSystem* particles = entity().getComponent<ParticleSystem>();
    if (!particles) {
        runtime().log().warning("turnOnVFX on \"{0}\": there is no particle system to start", entity().name());
        co_return;
    }
    particles->play();
}

}  // namespace sanctuary
