#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Turns its entity about its own vertical axis by the "Mouse X" input axis, in
// degrees, every frame.
class cameraBehaviour : public Behaviour {
    SANCTUARY_COMPONENT(cameraBehaviour)
public:
    void onUpdate() override;
};

}  // namespace sanctuary
