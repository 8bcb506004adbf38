#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

// The sky, the light from it and the fog of a scene. The first enabled one of
// the loaded scenes is used; without one the frame takes these defaults.
class RenderSettings : public Behaviour {
    SANCTUARY_COMPONENT(RenderSettings)
public:
    // The sky straight up, at the horizon, and the ground seen below the horizon.
    Color skyColor{0.32f, 0.52f, 0.82f, 1};
    Color horizonColor{0.86f, 0.80f, 0.68f, 1};
    Color groundColor{0.70f, 0.58f, 0.42f, 1};
    // Light from the sky on surfaces facing up and from the ground on those facing down.
    Color ambientSkyColor{0.42f, 0.46f, 0.55f, 1};
    Color ambientGroundColor{0.30f, 0.26f, 0.20f, 1};
    // Linear fog towards the horizon colour between these distances (metres).
    float fogStart = 80;
    float fogEnd = 600;
    bool fog = true;
    // Where the view stands when no camera is enabled (metres; Euler degrees).
    Vector3 viewPosition{0, 1.7f, 0};
    Vector3 viewRotation{0, 0, 0};

    void describe(Fields& f) override;
};

}  // namespace sanctuary
