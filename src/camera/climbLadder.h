#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class Entity;

// On the trigger volume at the foot of a ladder: a collider tagged "FPS" that
// enters is carried, as a kinematic body without gravity, in a straight line to
// `endLocation` at `climbingSpeed`; at 95% of the way it is let go (gravity on,
// dynamic again) and the rest is left to the climber.
class climbLadder : public Behaviour {
    SANCTUARY_COMPONENT(climbLadder)
public:
    Ref<Entity> endLocation;
    // Units per second.
    float climbingSpeed = 1;
    bool isClimbing = false;
    // The climber, set on entry.
    Ref<Entity> playerTransform;
    // World positions: where the climb starts (on entry) and ends (before the first frame).
    Vector3 startSpot;
    Vector3 endSpot;
    float journeyLength = 0;
    // Game time in seconds at which the climb began.
    float startTime = 0;
    float distCovered = 0;

    void onStart() override;
    void onFixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void describe(Fields& f) override;
};

}  // namespace sanctuary
