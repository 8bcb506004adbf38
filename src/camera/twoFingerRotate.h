#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"

namespace sanctuary {

// Turns its entity about its own vertical axis when two fingers twist on the
// screen (the first one off the UI): a counter-clockwise twist of the pair turns
// it by -pinchTurnRatio times the twist. Twists up to minTurnAngle are ignored.
class twoFingerRotate : public Behaviour {
    SANCTUARY_COMPONENT(twoFingerRotate)
public:
    // The gesture is on.
    bool inSky = true;
    // Degrees of pair turn per frame that are ignored.
    float minTurnAngle = 0.5f;
    // Angle of the finger pair and its change this frame, shared by all instances.
    static inline float turnAngle = 0;
    static inline float turnAngleDelta = 0;
    static constexpr float pinchTurnRatio = 0.7853982f;
    Quaternion desiredRotation;

    void describe(Fields& f) override;
    void onUpdate() override;
};

}  // namespace sanctuary
