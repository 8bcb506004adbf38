#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Every frame with exactly one touch down (any phase): a ray from the main
// camera through it, against the default layers, up to 100 units; a hit on an
// object with a pointOfInterest calls its OnRayHit().
class POIraycast : public Behaviour {
    SANCTUARY_COMPONENT(POIraycast)
public:
    static constexpr float maxDistance = 100.0f;

    void onUpdate() override;
};

}  // namespace sanctuary
