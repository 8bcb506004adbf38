#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// A floor for its entity's local height: every frame a local y below 0.1
// (negative heights included) becomes 0.
class lockPosition : public Behaviour {
    SANCTUARY_COMPONENT(lockPosition)
public:
    void onUpdate() override;
};

}  // namespace sanctuary
