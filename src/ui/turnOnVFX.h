#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace sanctuary {

// Starts the particle system of its own entity after a delay.
//
// turnOn(s) starts waitToStart(s): an effect bound to a button or an animation
// event begins `s` seconds later. (Left as a no-op the delayed start could never
// be reached; this is the behaviour the binding asks for.)
class turnOnVFX : public Behaviour {
    SANCTUARY_COMPONENT(turnOnVFX)
public:
    // Plays this entity's particle system `timeToDelayVFX` seconds from now.
    void turnOn(float timeToDelayVFX);
    // Waits `timeToDelayVFX` seconds, then plays this entity's particle system.
    Routine waitToStart(float timeToDelayVFX);

    void operations(Operations& o) override;
};

}  // namespace sanctuary
