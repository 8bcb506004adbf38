#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Clamps its entity's pitch every frame. The world pitch e (Euler x, 0..360) is
// tested against two 80-degree windows that open away from the permitted range:
// topAngle - 80 < e < topAngle pulls the local pitch up to topAngle, and
// botAngle < e < botAngle + 80 pulls it down to botAngle.
class lockRotation : public Behaviour {
    SANCTUARY_COMPONENT(lockRotation)
public:
    // Euler x of the steepest upward look (below 360), degrees.
    float topAngle = 0;
    // Euler x of the steepest downward look, degrees.
    float botAngle = 0;

    void onUpdate() override;
    void describe(Fields& f) override;
};

}  // namespace sanctuary
