#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Flips its own entity on and off from a button.
class toggleEntity : public Behaviour {
    SANCTUARY_COMPONENT(toggleEntity)
public:
    // The state the last toggle() gave the entity (as set in the scene before any).
    bool mySwitch = false;

    // Inverts mySwitch, then makes the entity active exactly when it is true.
    void toggle();

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
