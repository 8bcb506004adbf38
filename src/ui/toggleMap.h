#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sanctuary {

class Entity;
class fadeManager;

// Switches the map on or off while a fade covers the screen: the delay is five
// times the fade's current phase duration, read when the switch is asked for.
class toggleMap : public Behaviour {
    SANCTUARY_COMPONENT(toggleMap)
public:
    // The entity whose active flag is flipped.
    Ref<Entity> map;
    // The fade whose duration sets the delay.
    Ref<fadeManager> currentFadeManger;

    // Schedules the flip of `map` (bound to a button).
    void toggle();

    void describe(Fields& f) override;
    void operations(Operations& o) override;

private:
    Routine flipAfter(double delay);
};

}  // namespace sanctuary
