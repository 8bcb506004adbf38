#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace sanctuary {

// Keeps the buttons on the direct children of its entity from reacting to presses
// for one second (the children stay visible). Children without a button are
// passed over.
class disableButtonsForAbit : public Behaviour {
    SANCTUARY_COMPONENT(disableButtonsForAbit)
public:
    // Switches the children's buttons off and back on 1 s later. Every call
    // starts its own timer; the buttons come back 1 s after the first call.
    void disableAllButtons();
    // Switches the children's buttons on.
    void enableAllButtons();
    // Waits 1 s, then enableAllButtons().
    Routine waitToEnable();

    void operations(Operations& o) override;

private:
    void setChildButtons(bool enabled);
};

}  // namespace sanctuary
