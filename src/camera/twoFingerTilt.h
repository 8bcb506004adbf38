#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Vector2.h"

namespace sanctuary {

// Tilts its entity (the camera animation object) with two fingers held close
// together: the pair's vertical offset from where it settled acts as a rate of
// MAX_DIFFERENCE pixels per degree per frame, keeping the pitch between level
// (0) and straight down (90). Fingers over the UI are not excluded.
class twoFingerTilt : public Behaviour {
    SANCTUARY_COMPONENT(twoFingerTilt)
public:
    // Pixels; the fingers must be closer than this for a tilt.
    float fingerMaxDistance = 300;
    // The gesture is on (the sky view).
    bool tilt = true;
    // Midpoint of the finger pair where the current tilt began, pixels.
    Vector2 startPoint;
    // Pixels of finger offset per degree of tilt per frame, shared by all instances.
    static inline float MAX_DIFFERENCE = 250;
    // The pitch last computed, degrees.
    float angle = 0;

    // Turns the gesture on or off; off also levels the entity (pitch 0).
    void changeTilt(bool tilt);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onUpdate() override;
};

}  // namespace sanctuary
