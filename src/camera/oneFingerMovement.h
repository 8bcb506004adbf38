#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Vector2.h"
#include "platform/input/Touch.h"

namespace sanctuary {

// A one-finger look for the player object: turns the camera pivot (the first
// child) in world space, in the sense of the drag (right turns right, up looks
// up), and keeps its world pitch inside botAngle and topAngle. Fingers over the
// UI never turn it.
class oneFingerMovement : public Behaviour {
    SANCTUARY_COMPONENT(oneFingerMovement)
public:
    // Pitch limits, world Euler x degrees: steepest look down, steepest look up (below 360).
    float botAngle = 60;
    float topAngle = 300;
    bool startRot = false;
    Vector2 firstpoint;
    Vector2 secondpoint;
    float xAngle = 0;
    float yAngle = 0;
    float xAngTemp = 0;
    float yAngTemp = 0;

    void describe(Fields& f) override;
    void onUpdate() override;

private:
    void lookDrag(const Touch& touch);
    void checkAngles();
};

}  // namespace sanctuary
