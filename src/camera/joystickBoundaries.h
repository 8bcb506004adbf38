#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Keeps its entity inside the square |x| <= 35, |z| <= 35 around the world's
// origin: each frame the first breached side is pulled in to 34.9 (one axis per
// frame, so a corner takes two frames). The height is not touched.
class joystickBoundaries : public Behaviour {
    SANCTUARY_COMPONENT(joystickBoundaries)
public:
    void onUpdate() override;
};

}  // namespace sanctuary
